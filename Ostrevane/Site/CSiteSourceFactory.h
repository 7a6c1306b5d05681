#pragma once
// CSiteSourceFactory: the program's stream sources: the network source (with its side
// buffer for a remote copy), given the machine's factory OEM text as each is made, and the
// recorded-file source, which shows the indexing of a file in the progress dialog.

#include "CIndexProgressDialog.h"
#include "IStreamSourceFactory.h"

class CSiteSourceFactory : public IStreamSourceFactory
{
public:
    CStreamSource* CreateSource(StreamSourceKind kind) override;

    // HKLM "Software\\Brellvik\\DezerFactoryDefault" "OEM Info"; empty when there is none.
    static CString ReadOemText();

private:
    CIndexProgressDialog m_indexProgress;
};

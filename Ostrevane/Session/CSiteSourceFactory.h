#pragma once
// CSiteSourceFactory: the program's stream sources: the network source (with its side
// buffer for a remote copy) and the recorded-file source, which shows the indexing of a
// file in the progress dialog.

#include "CIndexProgressDialog.h"
#include "IStreamSourceFactory.h"

class CSiteSourceFactory : public IStreamSourceFactory
{
public:
    CStreamSource* CreateSource(StreamSourceKind kind) override;

private:
    CIndexProgressDialog m_indexProgress;
};

/*
 * Makes the stream source for a requested kind with new, and hands out the one shared factory.
 */
#include "CSiteSourceFactory.h"

#include "CRegistry.h"
#include "CYRBFileSource.h"
#include "CYRBSource.h"

CStreamSource* CSiteSourceFactory::CreateSource(StreamSourceKind kind)
{
    switch (kind)
    {
    case StreamSourceKind::Network:
    case StreamSourceKind::NetworkSideBuffer:
    {
        // Both network kinds use the same class; the flag alone turns the side buffer on.
        CYRBSource* pSource = new CYRBSource(kind == StreamSourceKind::NetworkSideBuffer);
        pSource->SetOemText(ReadOemText());
        return pSource;
    }
    case StreamSourceKind::File:
        return new CYRBFileSource(&m_indexProgress);
    }
    return nullptr;
}

CString CSiteSourceFactory::ReadOemText()
{
    CString strOem;
    // A failed read gives an empty text, whatever GetString left behind.
    if (!CRegistry(HKEY_LOCAL_MACHINE).GetString("Software\\Brellvik\\DezerFactoryDefault", "OEM Info", strOem))
        strOem.Empty();
    return strOem;
}

IStreamSourceFactory& DefaultStreamSourceFactory()
{
    static CSiteSourceFactory factory;
    return factory;
}

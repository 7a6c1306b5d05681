/*
 * Allocates the stream source for a kind, null for an unlisted one. File sources get a pointer to
 * the factory's single progress dialog, so they share it.
 */
#include "CSiteSourceFactory.h"

#include "CYRBFileSource.h"
#include "CYRBSource.h"

CStreamSource* CSiteSourceFactory::CreateSource(StreamSourceKind kind)
{
    switch (kind)
    {
    case StreamSourceKind::Network:
        return new CYRBSource(FALSE);
    case StreamSourceKind::NetworkSideBuffer:
        return new CYRBSource(TRUE);
    case StreamSourceKind::File:
        return new CYRBFileSource(&m_indexProgress);
    }
    return nullptr;
}

IStreamSourceFactory& DefaultStreamSourceFactory()
{
    static CSiteSourceFactory factory;
    return factory;
}

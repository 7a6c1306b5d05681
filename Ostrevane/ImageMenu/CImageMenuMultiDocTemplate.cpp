/*
 * Wraps the shared menu set up by the base constructor in an image menu, gives it toolbar images
 * and destroys it with the template.
 */
#include "CImageMenuMultiDocTemplate.h"

IMPLEMENT_DYNAMIC(CImageMenuMultiDocTemplate, CMultiDocTemplate)

CImageMenuMultiDocTemplate::CImageMenuMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // Without a resource id or a shared menu nothing is attached, and m_ImageMenuShared is left as
    // constructed.
    if (nIDResource == 0 || m_hMenuShared == NULL)
        return;
    m_ImageMenuShared.AttachMenu(m_hMenuShared);
    if (CImageMenuIcons* pImages = m_ImageMenuShared.GetToolBarHolder(nIDResource, NULL))
        m_ImageMenuShared.ApplyImages(pImages);
}

CImageMenuMultiDocTemplate::~CImageMenuMultiDocTemplate()
{
    // The menu is destroyed here; the base class must not destroy the handle again.
    if (m_ImageMenuShared.m_hMenu == m_hMenuShared)
        m_hMenuShared = NULL;
    m_ImageMenuShared.DestroyMenu();
}

#pragma once
// CImageMenuMultiDocTemplate: a multiple-document template whose shared menu is an owner-drawn
// CImageMenu (m_ImageMenuShared), with the images of the toolbar of the template's id on the
// commands that toolbar has. The menu is the template's and goes with it.

#include "CImageMenu.h"
#include "CMultiDocTemplate.h"

class CImageMenuMultiDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CImageMenuMultiDocTemplate)

public:
    CImageMenuMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                               CRuntimeClass* pViewClass);
    // Destroys the shared menu through its CImageMenu, once.
    ~CImageMenuMultiDocTemplate() override;

    CImageMenu m_ImageMenuShared;
};

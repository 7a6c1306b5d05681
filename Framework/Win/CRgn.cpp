/*
 * Wraps the GDI region calls that need a check of their CDC or CRgn arguments.
 */
#include "CRgn.h"

#include "CDC.h"

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

BOOL CRgn::CreateFromPath(CDC* pDC)
{
    return pDC != NULL && Attach(::PathToRegion(pDC->m_hDC));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    // GDI writes the result into an existing region and doesn't create one. A null pRgn2 suits
    // RGN_COPY only.
    ASSERT(m_hObject != NULL);
    return ::CombineRgn(static_cast<HRGN>(m_hObject), pRgn1 ? static_cast<HRGN>(pRgn1->m_hObject) : NULL,
                        pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : NULL, nCombineMode);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    return pRgn != NULL && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject));
}

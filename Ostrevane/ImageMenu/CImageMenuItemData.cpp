/*
 * Sets up and frees the record of one menu item, whose counted reference on an image holder is
 * given back through CImageMenu::ReleaseHolder.
 */
#include "CImageMenuItemData.h"

#include "CImageMenu.h"
#include "CImageMenuIcons.h"

IMPLEMENT_DYNAMIC(CImageMenuItemData, CObject)

CImageMenuItemData::CImageMenuItemData()
    : m_nTitleFlags(0)
    , m_nFlags(0)
    , m_nID(0)
    , m_bMatched(FALSE)
    , m_pImages(NULL)
    , m_nImageIndex(-1)
    , m_dwReserved(0)
{}

CImageMenuItemData::~CImageMenuItemData()
{
    CImageMenu::ReleaseHolder(m_pImages);
    m_pImages = NULL;
}

void CImageMenuItemData::SetImages(CImageMenuIcons* pImages)
{
    // The new reference is counted before the old one is released, so setting the same holder
    // again cannot bring its count to zero in between.
    if (pImages != NULL)
        ++pImages->m_dwRefCount;
    CImageMenu::ReleaseHolder(m_pImages);
    m_pImages = pImages;
}

CString CImageMenuItemData::DumpText() const
{
    CString text("MenuItem: ");
    text += m_szMenuText;
    text += "\n";
    return text;
}

// GDI objects: pens, brushes, fonts, bitmaps and palettes — creation, what they report
// about themselves, their handle maps, selection into a DC, and bitmaps from resources.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AfxGlobals.h"
#include "CDC.h"
#include "CHandleMap.h"
#include "CResourceException.h"
#include "GdiTestCanvas.h"
#include "GdiTestResources.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// ---- every kind of object ------------------------------------------------------------------

struct GdiKindCase
{
    const char* name;
    std::function<CGdiObject*()> create; // a new object owning a new handle, or nullptr
    // Kept apart from the class because they do not match one to one: a geometric pen reports
    // OBJ_EXTPEN, yet its wrapper is a CPen.
    DWORD objectType;
    CRuntimeClass* kind;
};

// Makes the wrapper on the heap and lets the given function create its handle. Takes a plain
// function pointer, so the lambdas passed in cannot capture anything. The caller owns the result.
template <class T>
CGdiObject* Created(BOOL (*create)(T&))
{
    auto* p = new T;
    if (!create(*p)) {
        // A wrapper without a handle is of no use to the test, so failure is reported as null,
        // which the test asserts against.
        delete p;
        return nullptr;
    }
    return p;
}

// The table holds only functions. A handle comes into being when the test calls create, so one
// kind is finished before the next begins.
std::vector<GdiKindCase> GdiKindCases()
{
    return {
        {"pen", [] { return Created<CPen>([](CPen& o) { return o.CreatePen(PS_DASH, 1, kRed); }); }, OBJ_PEN,
         RUNTIME_CLASS(CPen)},
        {"geometric pen",
         [] {
             return Created<CPen>([](CPen& o) {
                 // The pen takes its colour from this brush. The fields are style, colour and
                 // hatch, and a solid brush ignores the hatch.
                 LOGBRUSH brush{BS_SOLID, kBlue, 0};
                 return o.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5, &brush);
             });
         },
         OBJ_EXTPEN, RUNTIME_CLASS(CPen)},
        {"brush", [] { return Created<CBrush>([](CBrush& o) { return o.CreateSolidBrush(kRed); }); }, OBJ_BRUSH,
         RUNTIME_CLASS(CBrush)},
        {"font",
         [] {
             return Created<CFont>([](CFont& o) {
                 // A negative height asks for a character height of 12 units, without the internal
                 // leading.
                 return o.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
             });
         },
         OBJ_FONT, RUNTIME_CLASS(CFont)},
        {"bitmap", [] { return Created<CBitmap>([](CBitmap& o) { return o.CreateBitmap(4, 4, 1, 1, NULL); }); },
         OBJ_BITMAP, RUNTIME_CLASS(CBitmap)},
        {"palette",
         [] {
             return Created<CPalette>([](CPalette& o) {
                 // Laid out like LOGPALETTE, which ends in an array of variable length; this
                 // allows the cast below. The count must match the number of entries.
                 struct
                 {
                     WORD version = 0x300;
                     WORD count = 1;
                     PALETTEENTRY entries[1] = {{1, 2, 3, 0}};
                 } palette;
                 return o.CreatePalette(reinterpret_cast<LPLOGPALETTE>(&palette));
             });
         },
         OBJ_PAL, RUNTIME_CLASS(CPalette)},
        {"region", [] { return Created<CRgn>([](CRgn& o) { return o.CreateRectRgn(0, 0, 5, 5); }); }, OBJ_REGION,
         RUNTIME_CLASS(CRgn)},
    };
}

} // namespace

// Takes one object of each kind through a whole life: owned, detached, seen through a temporary
// wrapper, attached again and finally deleted with its owner.
TEST(GdiObjectTest, EachKindOwnsItsHandleAndTemporaryWrappersHaveTheHandlesKind)
{
    for (const GdiKindCase& kind : GdiKindCases()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CGdiObject> object(kind.create());
        ASSERT_NE(object, nullptr);
        // Kept as a raw value, so that the system can still be asked about the handle after the
        // wrapper has let go of it or deleted it.
        const HGDIOBJ handle = object->GetSafeHandle();
        ASSERT_NE(handle, HGDIOBJ(NULL));
        EXPECT_EQ(object->GetObjectType(), kind.objectType);
        EXPECT_TRUE(object->IsKindOf(kind.kind));
        EXPECT_EQ(CGdiObject::FromHandle(handle), object.get()) << "the owner is found by its handle";

        // Released, the handle gets a temporary wrapper of its own kind, the same one each time.
        EXPECT_EQ(object->Detach(), handle);
        EXPECT_EQ(object->GetSafeHandle(), HGDIOBJ(NULL));
        // Detaching also ended the link from the handle to its owner, so the lookup has to make a
        // new wrapper.
        CGdiObject* temporary = CGdiObject::FromHandle(handle);
        ASSERT_NE(temporary, nullptr);
        EXPECT_NE(temporary, object.get());
        EXPECT_TRUE(temporary->IsKindOf(kind.kind));
        EXPECT_EQ(CGdiObject::FromHandle(handle), temporary);
        // After this the pointer in temporary is no longer valid; only the handle is used from
        // here on.
        AfxDeleteTempMaps(); // a temporary wrapper never deletes the handle
        EXPECT_EQ(::GetObjectType(handle), kind.objectType);

        // Attached again, it is owned and deleted with its owner.
        EXPECT_TRUE(object->Attach(handle));
        EXPECT_EQ(CGdiObject::FromHandle(handle), object.get());
        object.reset();
        // The system reports type 0 for a handle that no longer names an object.
        EXPECT_EQ(::GetObjectType(handle), 0u) << "the owner deleted the handle";
    }
}

// Without a handle the calls report FALSE, 0 or null instead of failing hard, so callers can test
// the result.
TEST(GdiObjectTest, EmptyObjectsFailQuietly)
{
    CGdiObject object;
    EXPECT_FALSE(object.DeleteObject());
    EXPECT_FALSE(object.Attach(NULL));
    EXPECT_EQ(object.GetObjectType(), 0u);
    EXPECT_FALSE(object.UnrealizeObject());
    EXPECT_EQ(CGdiObject::FromHandle(NULL), nullptr);

    CPalette palette;
    // A palette that was never created counts as having no entries.
    EXPECT_EQ(palette.GetEntryCount(), 0);
}

TEST(GdiObjectTest, StockObjectsAreOwnedWithoutHarm)
{
    {
        // Lives in a block of its own, so that its destructor has run before the stock brush is
        // looked at again.
        CGdiObject brush;
        ASSERT_TRUE(brush.CreateStockObject(GRAY_BRUSH));
        EXPECT_EQ(brush.m_hObject, ::GetStockObject(GRAY_BRUSH));
        EXPECT_TRUE(CGdiObject::FromHandle(brush.m_hObject)->IsKindOf(RUNTIME_CLASS(CGdiObject)));
    }
    EXPECT_EQ(::GetObjectType(::GetStockObject(GRAY_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));

    CBrush system;
    ASSERT_TRUE(system.CreateSysColorBrush(COLOR_BTNFACE));
    // The system keeps one shared brush for each of its colours, so the wrapper has to hold that
    // same handle and not a copy.
    EXPECT_EQ(system.m_hObject, ::GetSysColorBrush(COLOR_BTNFACE));
    LOGBRUSH logBrush{};
    // The return value is the number of bytes copied; the full size means that every field was
    // filled.
    ASSERT_EQ(system.GetLogBrush(&logBrush), static_cast<int>(sizeof logBrush));
    EXPECT_EQ(logBrush.lbColor, ::GetSysColor(COLOR_BTNFACE));
    system.DeleteObject();
    EXPECT_EQ(::GetObjectType(::GetSysColorBrush(COLOR_BTNFACE)), static_cast<DWORD>(OBJ_BRUSH))
        << "the system's brush survives being deleted";
}

// ---- pens ------------------------------------------------------------------------------------

TEST(PenTest, ReportsWhatItWasMadeOf)
{
    // Plain pens can be dashed only up to a width of 1.
    CPen dashed(PS_DASH, 1, kRed);
    LOGPEN logPen{};
    ASSERT_EQ(dashed.GetLogPen(&logPen), static_cast<int>(sizeof logPen));
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DASH));
    // The width is a POINT of which only x is used.
    EXPECT_EQ(logPen.lopnWidth.x, 1);
    EXPECT_EQ(logPen.lopnColor, kRed);

    LOGPEN wanted{PS_SOLID, {3, 0}, kBlue};
    CPen indirect;
    ASSERT_TRUE(indirect.CreatePenIndirect(&wanted));
    ASSERT_TRUE(indirect.GetLogPen(&logPen));
    EXPECT_EQ(logPen.lopnWidth.x, 3);
    EXPECT_EQ(logPen.lopnColor, kBlue);
    // The pen converts to its handle, and the lookup leads back to the owning object.
    EXPECT_EQ(CPen::FromHandle(indirect), &indirect);

    LOGBRUSH brush{BS_SOLID, kBlue, 0};
    CPen geometric(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 7, &brush);
    EXTLOGPEN extPen{};
    // The structure ends in a list of dashes whose length varies, so the test asks only for a size
    // above zero and compares fields after that.
    ASSERT_GT(geometric.GetExtLogPen(&extPen), 0);
    // The kind, line style, end cap and join are all packed into this one value.
    EXPECT_EQ(extPen.elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER));
    EXPECT_EQ(extPen.elpWidth, 7u);
    EXPECT_EQ(extPen.elpColor, kBlue);
}

TEST(PenTest, DrawsInItsColourAndWidth)
{
    CGdiTestCanvas canvas(20, 20);
    CPen thick(PS_SOLID, 3, kRed);
    CPen* previous = canvas.dc.SelectObject(&thick);
    canvas.dc.MoveTo(2, 10);
    canvas.dc.LineTo(18, 10);
    // The old pen goes back before the test ends, because thick is destroyed before the canvas and
    // must not be deleted while it is selected.
    canvas.dc.SelectObject(previous);
    // A line three pixels wide along row 10 covers rows 9 to 11. Column 10 lies well away from
    // both ends, so their shape does not matter, and row 13 is clear of the line.
    EXPECT_EQ(canvas.Pixel(10, 9), kRed);
    EXPECT_EQ(canvas.Pixel(10, 10), kRed);
    EXPECT_EQ(canvas.Pixel(10, 11), kRed);
    EXPECT_EQ(canvas.Pixel(10, 13), kWhite);
}

// ---- brushes -------------------------------------------------------------------------------------

TEST(BrushTest, SolidHatchedAndPatternBrushesReportTheirStyle)
{
    LOGBRUSH logBrush{};

    CBrush solid(kRed);
    ASSERT_TRUE(solid.GetLogBrush(&logBrush));
    EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(logBrush.lbColor, kRed);

    CBrush hatched(HS_CROSS, kBlue);
    ASSERT_TRUE(hatched.GetLogBrush(&logBrush));
    EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(logBrush.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
    EXPECT_EQ(logBrush.lbColor, kBlue);

    // Rows of a monochrome bitmap are padded to 16 bits, so eight pixels still take one WORD for
    // each row.
    const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    CBitmap checker;
    ASSERT_TRUE(checker.CreateBitmap(8, 8, 1, 1, rows));
    CBrush pattern(&checker);
    ASSERT_TRUE(pattern.GetLogBrush(&logBrush));
    // Only the style is compared: for a pattern the colour says nothing about the bitmap.
    EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_PATTERN));

    // The fields stand in the order style, colour, hatch.
    LOGBRUSH wanted{BS_HATCHED, kRed, HS_DIAGCROSS};
    CBrush indirect;
    ASSERT_TRUE(indirect.CreateBrushIndirect(&wanted));
    ASSERT_TRUE(indirect.GetLogBrush(&logBrush));
    EXPECT_EQ(logBrush.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
}

TEST(BrushTest, PatternBrushRepeatsTheBitmapInTheTextAndBackgroundColours)
{
    // A monochrome pattern paints its 0 bits in the text colour and its 1 bits in the
    // background colour of the DC.
    const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    CBitmap checker;
    ASSERT_TRUE(checker.CreateBitmap(8, 8, 1, 1, rows));
    CBrush pattern;
    ASSERT_TRUE(pattern.CreatePatternBrush(&checker));
    checker.DeleteObject(); // the brush keeps its own copy

    CGdiTestCanvas canvas(16, 16);
    // Both colours must be set before the fill, since the DC's colours at that moment decide how a
    // monochrome pattern is painted.
    canvas.dc.SetTextColor(kRed);
    canvas.dc.SetBkColor(kBlue);
    const CRect all(0, 0, 16, 16);
    canvas.dc.FillRect(all, &pattern);
    // Half the bits in each row are set, so the 16 x 16 = 256 pixels split evenly into 128 and
    // 128.
    EXPECT_EQ(canvas.CountAll(kRed), 128);
    EXPECT_EQ(canvas.CountAll(kBlue), 128);
    // Neighbours differ both across and down, which tells a checkerboard from stripes with the
    // same counts.
    EXPECT_NE(canvas.Pixel(0, 0), canvas.Pixel(1, 0));
    EXPECT_NE(canvas.Pixel(0, 0), canvas.Pixel(0, 1));
    EXPECT_EQ(canvas.Pixel(0, 0), canvas.Pixel(8, 8)) << "the pattern repeats every 8 pixels";
}

TEST(BrushTest, ConstructorThrowsWhenTheBrushCannotBeMade)
{
    // Has no handle, so no brush can be made from it. A constructor has no return value to say so
    // and throws instead.
    CBitmap noBitmap;
    bool thrown = false;
    try {
        CBrush brush(&noBitmap);
    }
    catch (CResourceException* e) {
        thrown = true;
        // Framework exceptions are caught by pointer and released through their own Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);

    CBrush brush;
    // The two-step way reports the same kind of failure by returning FALSE, and the object stays
    // empty.
    EXPECT_FALSE(brush.CreatePatternBrush(NULL));
    EXPECT_EQ(brush.m_hObject, HGDIOBJ(NULL));
}

// ---- fonts ------------------------------------------------------------------------------------------

TEST(FontTest, LogFontGivesBackTheRequest)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(-20, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma"));
    LOGFONTA logFont{};
    // GetLogFont returns what was asked for, not the font the system picks when drawing, so the
    // checks hold even where that typeface is not installed.
    ASSERT_EQ(font.GetLogFont(&logFont), static_cast<int>(sizeof logFont));
    EXPECT_EQ(logFont.lfHeight, -20);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_TRUE(logFont.lfItalic);
    EXPECT_STREQ(logFont.lfFaceName, "Tahoma");

    CFont copy;
    // Only the height changes. The rest of the description goes unchanged from the first font into
    // the second.
    logFont.lfHeight = -31;
    ASSERT_TRUE(copy.CreateFontIndirect(&logFont));
    LOGFONTA copied{};
    ASSERT_TRUE(copy.GetLogFont(&copied));
    EXPECT_EQ(copied.lfHeight, -31);
    EXPECT_EQ(CFont::FromHandle(copy), &copy);
}

TEST(FontTest, PointFontsAreSizedInTenthsOfAPointForTheDc)
{
    CGdiTestCanvas canvas(10, 10);
    // Read from the DC because the expected heights depend on the resolution of the machine
    // running the test.
    const int pixelsPerInch = canvas.dc.GetDeviceCaps(LOGPIXELSY);
    ASSERT_GT(pixelsPerInch, 0);

    struct Case
    {
        int tenthsOfPoint;
        int windowScale; // logical units per device pixel
    };
    for (const Case& c : {Case{120, 1}, Case{90, 1}, Case{240, 1}, Case{120, 2}}) {
        SCOPED_TRACE(testing::Message() << c.tenthsOfPoint << " tenths, scale " << c.windowScale);
        // Saved before the mapping changes and restored after the font is made, so each case
        // starts from the same mapping.
        canvas.dc.SaveDC();
        if (c.windowScale != 1) {
            // This mode lets the extents set below take effect; in the default mode they would be
            // ignored.
            canvas.dc.SetMapMode(MM_ANISOTROPIC);
            // A window extent of 2 over a viewport extent of 1 makes two logical units for each
            // device pixel.
            canvas.dc.SetWindowExt(c.windowScale, c.windowScale);
            canvas.dc.SetViewportExt(1, 1);
        }
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenthsOfPoint, "Tahoma", &canvas.dc));
        canvas.dc.RestoreDC(-1);
        LOGFONTA logFont{};
        ASSERT_TRUE(font.GetLogFont(&logFont));
        // An inch has 72 points and so 720 tenths. At 96 pixels per inch 120 tenths give 96 * 120
        // / 720 = 16, so the height is -16. At scale 2 the same font needs -32 logical units.
        EXPECT_EQ(logFont.lfHeight, -::MulDiv(pixelsPerInch, c.tenthsOfPoint, 720) * c.windowScale);
        EXPECT_STREQ(logFont.lfFaceName, "Tahoma");
    }

    CFont screenFont; // for the screen
    // Without a DC the screen's resolution is used, which is expected to equal that of the canvas.
    ASSERT_TRUE(screenFont.CreatePointFont(120, "Tahoma"));
    LOGFONTA logFont{};
    ASSERT_TRUE(screenFont.GetLogFont(&logFont));
    EXPECT_EQ(logFont.lfHeight, -::MulDiv(pixelsPerInch, 120, 720));
}

TEST(FontTest, BiggerFontsMakeWiderText)
{
    CGdiTestCanvas canvas(10, 10);
    CFont small, large;
    ASSERT_TRUE(small.CreatePointFont(80, "Tahoma", &canvas.dc));
    ASSERT_TRUE(large.CreatePointFont(240, "Tahoma", &canvas.dc));
    // Only this first selection's result is kept: it is the font the DC came with, and it has to
    // be back before small and large are destroyed.
    CFont* previous = canvas.dc.SelectObject(&small);
    const CSize smallExtent = canvas.dc.GetTextExtent("Recorder", 8);
    canvas.dc.SelectObject(&large);
    const CSize largeExtent = canvas.dc.GetTextExtent("Recorder", 8);
    canvas.dc.SelectObject(previous);
    // 8 points against 24, a gap wide enough that the comparison does not depend on the exact font
    // used.
    EXPECT_GT(largeExtent.cx, smallExtent.cx);
    EXPECT_GT(largeExtent.cy, smallExtent.cy);
}

// ---- bitmaps ---------------------------------------------------------------------------------------

TEST(BitmapTest, CreatedBitmapsReportTheirFormatAndKeepTheirBits)
{
    const DWORD pixels[8] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF,
                             0x00000000, 0x00808080, 0x00123456, 0x00ABCDEF};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(4, 2, 1, 32, pixels));
    BITMAP info{};
    ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // Four pixels of four bytes each make 16 bytes per row.
    EXPECT_EQ(info.bmWidthBytes, 16);

    DWORD readBack[8] = {};
    // Returns the number of bytes copied: 2 rows of 16, so 32.
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof readBack, readBack), sizeof readBack);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readBack[i], pixels[i]) << "pixel " << i;

    // Each colour byte has a different value, so swapped channels or shifted pixels would show.
    const DWORD changed[8] = {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C,
                              0x000D0E0F, 0x00101112, 0x00131415, 0x00161718};
    EXPECT_EQ(bitmap.SetBitmapBits(sizeof changed, changed), sizeof changed);
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof readBack, readBack), sizeof readBack);
    EXPECT_EQ(readBack[0], changed[0]);
    EXPECT_EQ(readBack[7], changed[7]);

    // Through a DC the first row is the top one; each 32-bit pixel is 0x00RRGGBB.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    CBitmap* previous = dc.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0x01, 0x02, 0x03));
    // Column 3 of row 1 is pixel 1 * 4 + 3 = 7, the last one in the array.
    EXPECT_EQ(dc.GetPixel(3, 1), RGB(0x16, 0x17, 0x18));
    // The DC's own bitmap goes back before the DC is destroyed, so the test's bitmap is not left
    // selected.
    dc.SelectObject(previous);
}

TEST(BitmapTest, CompatibleBitmapsTakeTheFormatOfTheDc)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(NULL));
    CBitmap monochrome;
    // The format comes from the bitmap selected in the DC, not from the screen the DC is
    // compatible with.
    ASSERT_TRUE(monochrome.CreateCompatibleBitmap(&memory, 10, 5));
    BITMAP info{};
    ASSERT_TRUE(monochrome.GetBitmap(&info));
    EXPECT_EQ(info.bmBitsPixel, 1) << "a fresh memory DC holds a monochrome bitmap";
    EXPECT_EQ(info.bmWidth, 10);

    // With NULL for the window this is a DC for the whole screen.
    CClientDC screen(NULL);
    CBitmap colour;
    ASSERT_TRUE(colour.CreateCompatibleBitmap(&screen, 10, 5));
    ASSERT_TRUE(colour.GetBitmap(&info));
    EXPECT_EQ(info.bmBitsPixel, screen.GetDeviceCaps(BITSPIXEL));

    CBitmap none;
    // There is no DC to take a format from, so this fails instead of falling back to the screen.
    EXPECT_FALSE(none.CreateCompatibleBitmap(NULL, 10, 5));
}

TEST(BitmapTest, DimensionIsKeptAlongsideTheBitmap)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 1, NULL));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(0, 0));
    // Each call returns the dimension set before it. The value is only stored with the bitmap: 254
    // by 127 has nothing to do with its 2 x 2 pixels.
    EXPECT_EQ(bitmap.SetBitmapDimension(254, 127), CSize(0, 0));
    EXPECT_EQ(bitmap.SetBitmapDimension(10, 20), CSize(254, 127));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(10, 20));
}

namespace {

// The colours of the resource bitmap gdi-test-colors.bmp, top row then bottom row.
const COLORREF kResourceTopRow[8] = {kBlack, RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), kWhite,
                                     kRed,   kBlue,                 kBlack,                kWhite};

// Reads the first eight pixels of row 0 through a memory DC of its own. The bitmap must be at
// least eight pixels wide and not selected elsewhere, since a bitmap can be in only one DC at a
// time. Ownership stays with the caller.
std::vector<COLORREF> TopRowOf(HBITMAP hBitmap)
{
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ previous = dc.SelectObject(static_cast<HGDIOBJ>(hBitmap));
    std::vector<COLORREF> row;
    for (int x = 0; x < 8; ++x)
        row.push_back(dc.GetPixel(x, 0));
    // Releases the caller's bitmap before the local DC goes, so that it can be selected or deleted
    // afterwards.
    dc.SelectObject(previous);
    return row;
}

} // namespace

TEST(BitmapTest, LoadsBitmapResourcesByIdAndByName)
{
    CBitmap byId;
    ASSERT_TRUE(byId.LoadBitmap(IDB_GDITEST_COLORS));
    BITMAP info{};
    ASSERT_TRUE(byId.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 2);
    const std::vector<COLORREF> row = TopRowOf(byId);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(row[x], kResourceTopRow[x]) << "pixel " << x;

    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap* previous = dc.SelectObject(&byId);
    // TopRowOf sees only row 0, so two pixels of the second row are checked here. They also show
    // that the rows are not upside down.
    EXPECT_EQ(dc.GetPixel(0, 1), kBlue);
    EXPECT_EQ(dc.GetPixel(7, 1), kRed);
    // Must happen before byId is selected into another DC or deleted.
    dc.SelectObject(previous);

    CBitmap byName;
    ASSERT_TRUE(byName.LoadBitmap("GDITESTCOLORS"));
    // Both ways of naming the resource have to give the same pixels.
    EXPECT_EQ(TopRowOf(byName), row);

    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(5999));
    // A failed load leaves the object empty, not holding something half made.
    EXPECT_EQ(missing.m_hObject, HGDIOBJ(NULL));

    CBitmap system;
    ASSERT_TRUE(system.LoadOEMBitmap(32754 /* OBM_CLOSE */));
    ASSERT_TRUE(system.GetBitmap(&info));
    // The size of a system bitmap varies with the system, so the test asks only that there is one.
    EXPECT_GT(info.bmWidth, 0);
}

TEST(BitmapTest, SysColorBitmapsShowTheButtonColoursOfTheSystem)
{
    // Finds the module that holds the resource; the calls below need that module and the resource
    // handle as a pair.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(IDB_GDITEST_COLORS), RT_BITMAP);
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(IDB_GDITEST_COLORS), RT_BITMAP);
    ASSERT_NE(hRsrc, HRSRC(NULL));
    // The greys must differ from the system's colours here, or the check below proves nothing.
    ASSERT_NE(::GetSysColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
    ASSERT_NE(::GetSysColor(COLOR_BTNSHADOW), RGB(0x80, 0x80, 0x80));

    struct Case
    {
        BOOL bMono;
        // Only the first six pixels are compared; the last two of the row are black and white
        // again.
        COLORREF expected[6];
    };
    const Case cases[] = {
        {FALSE,
         {::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
          ::GetSysColor(COLOR_BTNHIGHLIGHT), kRed, kBlue}},
        {TRUE, {kBlack, kBlack, kWhite, kWhite, kRed, kBlue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bMono ? "monochrome" : "colour");
        CBitmap bitmap;
        // Attaching makes the wrapper delete the bitmap at the end of each round. It also refuses
        // NULL, so a failed load stops the test here.
        ASSERT_TRUE(bitmap.Attach(AfxLoadSysColorBitmap(hInst, hRsrc, c.bMono)));
        BITMAP info{};
        ASSERT_TRUE(bitmap.GetBitmap(&info));
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 2);
        const std::vector<COLORREF> row = TopRowOf(bitmap);
        // In colour the four greys from black to white become button text, shadow, face and
        // highlight. In monochrome the darker two become black and the lighter two white. Red and
        // blue stay as they are in both cases.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(row[x], c.expected[x]) << "pixel " << x;
    }

    // The same through CBitmap, from the resource module.
    CBitmap mapped;
    ASSERT_TRUE(mapped.LoadMappedBitmap(IDB_GDITEST_COLORS));
    // Pixel 2 is the light grey 0xC0C0C0 in the resource, which stands for the button face. No
    // colour pairs were given, so the system's colours are used.
    EXPECT_EQ(TopRowOf(mapped)[2], ::GetSysColor(COLOR_BTNFACE));

    // A resource that is no bitmap gives no bitmap.
    HRSRC hMenu = ::FindResourceA(hInst, MAKEINTRESOURCEA(IDR_GDITEST_MENU), RT_MENU);
    ASSERT_NE(hMenu, HRSRC(NULL));
    // The menu does exist, so the NULL comes from the kind of data and not from a resource that
    // was not found.
    EXPECT_EQ(AfxLoadSysColorBitmap(hInst, hMenu), HBITMAP(NULL));
}

TEST(BitmapTest, MappedBitmapsTakeTheColourPairsGiven)
{
    // Each pair is the colour to look for and the colour to put in its place.
    COLORMAP map[] = {{kRed, RGB(0, 128, 0)}, {kBlack, RGB(10, 20, 30)}};
    CBitmap mapped;
    // The last argument is the number of pairs and has to match the array.
    ASSERT_TRUE(mapped.LoadMappedBitmap(IDB_GDITEST_COLORS, 0, map, 2));
    const std::vector<COLORREF> row = TopRowOf(mapped);
    // Pixel 4 is red and pixel 0 black in the resource, the two colours that have a pair.
    EXPECT_EQ(row[4], RGB(0, 128, 0));
    EXPECT_EQ(row[0], RGB(10, 20, 30));
    EXPECT_EQ(row[5], kBlue) << "colours without a pair stay";
}

// ---- palettes ----------------------------------------------------------------------------------------

TEST(PaletteTest, EntriesAreCountedReadAndResized)
{
    // The same layout as LOGPALETTE with room for three entries, so that it can be passed through
    // the cast below.
    struct
    {
        WORD version = 0x300;
        WORD count = 3;
        PALETTEENTRY entries[3] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    } logPalette;
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<LPLOGPALETTE>(&logPalette)));
    EXPECT_EQ(palette.GetEntryCount(), 3);

    PALETTEENTRY entries[3] = {};
    EXPECT_EQ(palette.GetPaletteEntries(0, 3, entries), 3u);
    EXPECT_EQ(entries[1].peGreen, 255);
    EXPECT_EQ(entries[2].peBlue, 255);
    // Five entries are asked for from index 2 on, but a palette of three has only 3 - 2 = 1 left.
    EXPECT_EQ(palette.GetPaletteEntries(2, 5, entries), 1u) << "only the entries that exist";

    // Each colour is matched to the closest entry: a strong green goes to index 1, a dark blue to
    // index 2.
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(10, 240, 5)), 1u);
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(0, 0, 200)), 2u);

    PALETTEENTRY grey = {128, 128, 128, 0};
    // Replaces red at index 0 and returns the number of entries set. The near-grey below then
    // finds index 0, which shows that the palette itself changed.
    EXPECT_EQ(palette.SetPaletteEntries(0, 1, &grey), 1u);
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(120, 130, 125)), 0u);

    ASSERT_TRUE(palette.ResizePalette(5));
    EXPECT_EQ(palette.GetEntryCount(), 5);
    // Shrinking drops entries from the end of the table.
    ASSERT_TRUE(palette.ResizePalette(2));
    EXPECT_EQ(palette.GetEntryCount(), 2);
}

TEST(PaletteTest, HalftonePaletteHasAFullTable)
{
    CPalette forScreen;
    ASSERT_TRUE(forScreen.CreateHalftonePalette(NULL));
    EXPECT_EQ(forScreen.GetEntryCount(), 256);

    CGdiTestCanvas canvas(4, 4);
    CPalette forCanvas;
    ASSERT_TRUE(forCanvas.CreateHalftonePalette(&canvas.dc));
    // Only a lower bound, where the palette made without a DC is expected to have exactly 256
    // entries.
    EXPECT_GT(forCanvas.GetEntryCount(), 16);
}

// ---- selection ---------------------------------------------------------------------------------------

TEST(GdiSelectionTest, SelectingReturnsThePreviousObjectOfTheSameKind)
{
    CGdiTestCanvas canvas(8, 8);
    CDC& dc = canvas.dc;

    CPen pen(PS_SOLID, 1, kRed);
    CPen* previousPen = dc.SelectObject(&pen);
    ASSERT_NE(previousPen, nullptr);
    // The handles are compared because the stock pen has no wrapper known to the test; what comes
    // back is one made for the handle.
    EXPECT_EQ(previousPen->m_hObject, ::GetStockObject(BLACK_PEN)) << "a fresh DC has the black pen";
    EXPECT_TRUE(previousPen->IsKindOf(RUNTIME_CLASS(CPen)));
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    // Putting the old pen back returns the test's own object, not a temporary wrapper for its
    // handle.
    EXPECT_EQ(dc.SelectObject(previousPen), &pen);
    EXPECT_EQ(dc.GetCurrentPen()->m_hObject, ::GetStockObject(BLACK_PEN));

    CBrush brush(kBlue);
    CBrush* previousBrush = dc.SelectObject(&brush);
    ASSERT_NE(previousBrush, nullptr);
    EXPECT_EQ(previousBrush->m_hObject, ::GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(previousBrush->IsKindOf(RUNTIME_CLASS(CBrush)));
    EXPECT_EQ(dc.GetCurrentBrush(), &brush);
    // Also frees the brush from the DC, so it can be selected again further down and destroyed at
    // the end.
    EXPECT_EQ(dc.SelectObject(previousBrush), &brush);

    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, "Tahoma", &dc));
    CFont* previousFont = dc.SelectObject(&font);
    ASSERT_NE(previousFont, nullptr);
    EXPECT_EQ(previousFont->m_hObject, ::GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(previousFont->IsKindOf(RUNTIME_CLASS(CFont)));
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    EXPECT_EQ(dc.SelectObject(previousFont), &font);

    // Through the base class the kind is still right.
    CGdiObject* previousObject = dc.SelectObject(static_cast<CGdiObject*>(&brush));
    ASSERT_NE(previousObject, nullptr);
    // The static type is only CGdiObject, so the class of the returned wrapper has to come from
    // the handle.
    EXPECT_TRUE(previousObject->IsKindOf(RUNTIME_CLASS(CBrush)));
    dc.SelectObject(previousObject);

    CGdiObject* beforeStock = dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(beforeStock, nullptr);
    // The white brush was put back just above, so it is the one that the stock brush replaces.
    EXPECT_EQ(beforeStock->m_hObject, ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.GetCurrentBrush()->m_hObject, ::GetStockObject(NULL_BRUSH));
    dc.SelectObject(beforeStock);

    // The cast picks the overload for pens; a bare nullptr would fit several of them.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
}

TEST(GdiSelectionTest, BitmapsAndPalettesComeBackToo)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(3, 3, 1, 32, NULL));
    CBitmap* original = dc.SelectObject(&bitmap);
    ASSERT_NE(original, nullptr);
    BITMAP info{};
    ASSERT_TRUE(original->GetBitmap(&info));
    // Shows that original is the DC's own placeholder and not the 3 x 3 bitmap just selected.
    EXPECT_EQ(info.bmWidth, 1) << "a fresh memory DC holds a 1x1 monochrome bitmap";
    EXPECT_EQ(dc.GetCurrentBitmap(), &bitmap);
    EXPECT_EQ(dc.SelectObject(original), &bitmap);

    CPalette palette;
    ASSERT_TRUE(palette.CreateHalftonePalette(&dc));
    // Palettes cannot go through SelectObject and have a call of their own. FALSE lets the palette
    // be realized as a foreground one.
    CPalette* defaultPalette = dc.SelectPalette(&palette, FALSE);
    ASSERT_NE(defaultPalette, nullptr);
    EXPECT_EQ(defaultPalette->m_hObject, ::GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(dc.GetCurrentPalette(), &palette);
    dc.RealizePalette();
    // The default palette has to be back before palette is destroyed, which happens ahead of the
    // DC because it was declared later.
    EXPECT_EQ(dc.SelectPalette(defaultPalette, FALSE), &palette);
}

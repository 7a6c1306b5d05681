/*
 * Chooses the picture type from the path text alone, without looking at the disk; FileTypeOf
 * compares a lower-cased copy of what ExtensionOf returns.
 */
#include "ImageFileType.h"

#include <cwctype>

namespace ImageSave {

std::wstring ExtensionOf(const std::wstring& path)
{
    const std::size_t nameStart = path.find_last_of(L"\\/:");
    const std::size_t dot = path.rfind(L'.');
    // A dot before the last separator belongs to a folder: "C:\a.b\pic" has no extension.
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart))
        return std::wstring();
    return path.substr(dot);
}

ImageFileType FileTypeOf(const std::wstring& path)
{
    std::wstring extension = ExtensionOf(path);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    if (extension == L".bmp")
        return ImageFileType::Bmp;
    if (extension == L".jpg" || extension == L".jpeg")
        return ImageFileType::Jpeg;
    if (extension == L".png")
        return ImageFileType::Png;
    return ImageFileType::Unsupported;
}

} // namespace ImageSave

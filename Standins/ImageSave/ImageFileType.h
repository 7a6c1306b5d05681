#pragma once
// The picture file types the image-save component writes, told by the path's extension
// (case does not matter): ".bmp", ".jpg" / ".jpeg", ".png". Standard C++ only.

#include <string>

namespace ImageSave {

enum class ImageFileType
{
    Unsupported,
    Bmp,
    Jpeg,
    Png,
};

// The extension of the path's last component, with its dot ("" when it has none).
std::wstring ExtensionOf(const std::wstring& path);

ImageFileType FileTypeOf(const std::wstring& path);

} // namespace ImageSave

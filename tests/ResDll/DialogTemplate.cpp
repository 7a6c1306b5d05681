#include "DialogTemplate.h"

#include <cstring>

namespace ResDllTest {

namespace
{
// Reads the words of a template in order, refusing to run past its end.
class WordReader
{
public:
    WordReader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Ok() const { return m_ok; }

    WORD Word()
    {
        WORD value = 0;
        Copy(&value, sizeof value);
        return value;
    }

    DWORD Dword()
    {
        DWORD value = 0;
        Copy(&value, sizeof value);
        return value;
    }

    short Short() { return static_cast<short>(Word()); }

    // A zero-terminated UTF-16 string, kept as its 8-bit characters (the library is English).
    std::string String()
    {
        std::string text;
        for (WORD ch = Word(); m_ok && ch != 0; ch = Word())
            text += ch < 0x100 ? static_cast<char>(ch) : '?';
        return text;
    }

    // A name or an ordinal: 0 for none, 0xFFFF and a number, else a string. Ordinals come back
    // through `ordinal` and an empty text.
    std::string NameOrOrdinal(WORD& ordinal)
    {
        ordinal = 0;
        if (m_offset + sizeof(WORD) > m_size)
        {
            m_ok = false;
            return std::string();
        }
        WORD first = 0;
        std::memcpy(&first, m_bytes + m_offset, sizeof first);
        if (first == 0)
        {
            Word();
            return std::string();
        }
        if (first == 0xFFFF)
        {
            Word();
            ordinal = Word();
            return std::string();
        }
        return String();
    }

    void Skip(size_t count)
    {
        if (m_offset + count > m_size)
            m_ok = false;
        else
            m_offset += count;
    }

    void AlignToDword() { Skip((4 - m_offset % 4) % 4); }

private:
    void Copy(void* target, size_t count)
    {
        if (!m_ok || m_offset + count > m_size)
        {
            m_ok = false;
            std::memset(target, 0, count);
            return;
        }
        std::memcpy(target, m_bytes + m_offset, count);
        m_offset += count;
    }

    const BYTE* m_bytes;
    size_t m_size;
    size_t m_offset = 0;
    bool m_ok = true;
};

std::string ClassOfOrdinal(WORD ordinal)
{
    switch (ordinal)
    {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return "#" + std::to_string(ordinal);
    }
}

} // namespace

bool DialogTemplate::Read(HMODULE module, unsigned id)
{
    HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
    const void* bytes = resource != NULL ? ::LockResource(::LoadResource(module, resource)) : NULL;
    if (bytes == NULL)
    {
        m_error = "dialog " + std::to_string(id) + " is not in the library";
        return false;
    }
    return Parse(bytes, ::SizeofResource(module, resource));
}

bool DialogTemplate::Parse(const void* bytes, size_t size)
{
    m_items.clear();
    m_caption.clear();
    m_error.clear();
    WordReader in(static_cast<const BYTE*>(bytes), size);
    const WORD version = in.Word();
    const WORD signature = in.Word();
    const bool extended = version == 1 && signature == 0xFFFF;
    WORD count = 0;
    if (extended)
    {
        in.Dword(); // help id
        in.Dword(); // extended style
        m_style = in.Dword();
    }
    else
    {
        m_style = MAKELONG(version, signature);
        in.Dword(); // extended style
    }
    count = in.Word();
    in.Skip(4 * sizeof(short)); // x, y, cx, cy
    WORD ordinal = 0;
    in.NameOrOrdinal(ordinal); // menu
    in.NameOrOrdinal(ordinal); // window class
    m_caption = in.String();
    if ((m_style & DS_SETFONT) != 0)
    {
        in.Word(); // point size
        if (extended)
        {
            in.Word(); // weight
            in.Skip(2); // italic, character set
        }
        in.String(); // face name
    }
    for (WORD i = 0; i < count && in.Ok(); ++i)
    {
        in.AlignToDword();
        DialogItem item;
        if (extended)
        {
            in.Dword(); // help id
            in.Dword(); // extended style
            item.style = in.Dword();
        }
        else
        {
            item.style = in.Dword();
            in.Dword(); // extended style
        }
        item.place.left = in.Short();
        item.place.top = in.Short();
        item.place.right = item.place.left + in.Short();
        item.place.bottom = item.place.top + in.Short();
        item.id = extended ? in.Dword() : in.Word();
        item.className = in.NameOrOrdinal(ordinal);
        if (item.className.empty())
            item.className = ClassOfOrdinal(ordinal);
        item.text = in.NameOrOrdinal(ordinal);
        // Creation data: an extended item counts the bytes after the count, a plain one
        // includes the count word itself.
        const WORD extra = in.Word();
        in.Skip(extended ? extra : (extra > sizeof(WORD) ? extra - sizeof(WORD) : 0));
        if (in.Ok())
            m_items.push_back(item);
    }
    if (!in.Ok())
    {
        m_error = "the template ends after " + std::to_string(m_items.size()) + " of its " + std::to_string(count) +
                  " items";
        return false;
    }
    return true;
}

} // namespace ResDllTest

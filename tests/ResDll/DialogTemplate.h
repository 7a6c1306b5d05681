#pragma once
// A dialog template as the library stores it (DIALOG or DIALOGEX), read item by item so that
// tests can look at every control's class, text and style without creating the dialog.

#include <string>
#include <vector>

#include <windows.h>

namespace ResDllTest {

struct DialogItem
{
    unsigned id = 0;
    std::string className; // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox" or the name given
    std::string text;      // empty when the template gives none or an ordinal (an image)
    DWORD style = 0;
    RECT place = {};       // dialog units: left, top, right, bottom
};

class DialogTemplate
{
public:
    // Reads template `id` of `module`; false (and an explanation in Error()) when it is missing
    // or its bytes end before its items do.
    bool Read(HMODULE module, unsigned id);
    // Reads a template from its bytes.
    bool Parse(const void* bytes, size_t size);

    const std::string& Caption() const { return m_caption; }
    DWORD Style() const { return m_style; }
    const std::vector<DialogItem>& Items() const { return m_items; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_caption;
    DWORD m_style = 0;
    std::vector<DialogItem> m_items;
    std::string m_error;
};

} // namespace ResDllTest

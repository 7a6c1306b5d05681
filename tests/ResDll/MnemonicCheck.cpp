/*
 * Finds access keys in texts and reports those claimed more than once. Add files a text under its
 * upper-case key, and Clashes later walks the keys in the order they first appeared, because the
 * map alone would sort them.
 */
#include "MnemonicCheck.h"

#include <cctype>

namespace ResDllTest {

char MnemonicCheck::MnemonicOf(const std::string& text)
{
    // Comparing i + 1 keeps text[i + 1] in range and copes with an empty text, where size() - 1
    // would wrap around.
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&')
        {
            ++i; // an ampersand shown as such
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

void MnemonicCheck::Add(const std::string& text)
{
    const char key = MnemonicOf(text);
    if (key == 0)
        return;
    std::vector<std::string>& texts = m_textsByKey[key];
    if (texts.empty())
        m_order.push_back(key);
    texts.push_back(text);
}

std::vector<std::string> MnemonicCheck::Clashes() const
{
    std::vector<std::string> clashes;
    for (char key : m_order)
    {
        const std::vector<std::string>& texts = m_textsByKey.at(key);
        if (texts.size() < 2)
            continue;
        std::string line = std::string(1, key) + ":";
        for (const std::string& text : texts)
            line += " \"" + text + "\"";
        clashes.push_back(line);
    }
    return clashes;
}

} // namespace ResDllTest

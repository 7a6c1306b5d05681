#pragma once
// The access keys of one dialog or one menu popup: the letter after a single "&" of each
// text ("&&" is a plain ampersand). Two texts of the same dialog or popup with the same
// letter, in either case, clash: the key reaches only one of them.

#include <map>
#include <string>
#include <vector>

namespace ResDllTest {

class MnemonicCheck
{
public:
    // The access key of a text in upper case, or 0 when it has none.
    static char MnemonicOf(const std::string& text);

    void Add(const std::string& text);

    // One line per key that more than one text claims: the key and the texts, in the order
    // they were added; empty when there is no clash.
    std::vector<std::string> Clashes() const;

private:
    std::vector<char> m_order;
    std::map<char, std::vector<std::string>> m_textsByKey;
};

} // namespace ResDllTest

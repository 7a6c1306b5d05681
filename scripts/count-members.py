#!/usr/bin/env python3
"""Counts the members a class declares in its header: data members and member functions
(constructors, destructor, deleted ones, overloads and overrides each once, static
constants included). Not counted: access specifiers, using-declarations, friend lines,
macros such as DECLARE_MESSAGE_MAP, nested types and what their bodies declare.

    scripts/count-members.py Ostrevane/Site/CClientSite.h CClientSite [-v]

-v lists each declaration, F for a function and D for data. The class body is the text
between the class's braces with comments removed; a declaration ends at a semicolon or, for
a function defined in the class, at its closing brace. It is a reader of this code's style,
not a C++ parser: a macro that declares members is not seen.
"""

import re
import sys
from pathlib import Path

ACCESS = re.compile(r"\b(public|protected|private)\s*:")
DECLARING_MACRO = re.compile(r"\bDECLARE_\w+\s*\(\s*\)")
NESTED_TYPE = re.compile(r"(struct|class|enum)\b[^(]*$")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def class_body(text, name):
    match = re.search(r"\bclass\s+" + re.escape(name) + r"\b[^;{]*\{", text)
    if not match:
        sys.exit(f"count-members: class {name} not found")
    depth = 1
    end = match.end()
    while depth:
        depth += {"{": 1, "}": -1}.get(text[end], 0)
        end += 1
    return text[match.end():end - 1]


def raw_declarations(body):
    """The body cut into declarations at depth 0 (braces and parentheses)."""
    declarations = []
    current = ""
    depth = 0
    parens = 0
    for char in body:
        if char == "(":
            parens += 1
        elif char == ")":
            parens -= 1
        if char == "{":
            depth += 1
            if depth == 1:
                continue
        elif char == "}":
            depth -= 1
            if depth == 0:
                is_function_body = parens == 0 and ")" in current and "=" not in current.split("(")[0]
                if is_function_body:
                    declarations.append(current)
                    current = ""
                else:
                    current += "{}"  # a brace initialiser or a nested type's body
                continue
        if depth == 0:
            if char == ";" and parens == 0:
                declarations.append(current)
                current = ""
            else:
                current += char
    return declarations


def members(body):
    result = []
    for declaration in raw_declarations(body):
        declaration = DECLARING_MACRO.sub("", ACCESS.sub("", declaration)).strip()
        if not declaration or declaration.startswith(("using ", "friend ", "typedef ")):
            continue
        if NESTED_TYPE.match(declaration):
            continue
        result.append(" ".join(declaration.split()))
    return result


def main():
    args = [a for a in sys.argv[1:] if a != "-v"]
    if len(args) != 2:
        sys.exit("usage: count-members.py HEADER CLASS [-v]")
    header, name = args
    declared = members(class_body(strip_comments(Path(header).read_text(errors="replace")), name))
    functions = [d for d in declared if "(" in d]
    if "-v" in sys.argv[1:]:
        for declaration in declared:
            print(("  F " if "(" in declaration else "  D ") + declaration)
    print(f"{name}: {len(declared)} declared members "
          f"({len(functions)} functions, {len(declared) - len(functions)} data)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

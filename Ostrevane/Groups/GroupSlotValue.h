#pragma once
// GroupSlotValue: one slot of a stored group as its registry text.
//
// The text is the slot flag as one character ("1" when non-zero, else "0") followed at once
// by seven fields joined by "*+*": site name, address (stored-text encoded), channel, user,
// password (stored-text encoded), switch route, extra text. The five plain fields are
// escaped as the site list's writer escapes its fields (each "*+*" becomes "*++*" until
// none is left, a trailing "*+" gets another "+"), so no field can end early; the encoded
// ones hold no "*" or "+" and are not escaped. Reading does not undo the escaping: a stored
// "*++*" reads as "*++*".

#include "CMonitorGroup.h"

namespace GroupSlotValue {
// The field separator.
extern const char kSeparator[];

// The field as it is written.
CString EscapeField(const CString& strField);
// The stored text of the slot; the slot itself is not changed.
CString Format(const GroupSlot& slot);
// The slot from its stored text: TRUE with all seven fields (switch route and extra text
// empty when a writer of five fields left them out); FALSE when the flag or any of the
// first five fields is missing, rSlot then unchanged. The flag is the first character's
// digit value, 0 for any other character.
BOOL Parse(LPCTSTR pszValue, GroupSlot& rSlot);
} // namespace GroupSlotValue

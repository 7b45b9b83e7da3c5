// The words that set the style of an output line or internal variable after its
// expression: line styles, COLOR..., LINETHICKn, SHIFTn, ALIGNn, PXUPn, PXDNn, PRECISIONn.
#pragma once

#include <string_view>

namespace formula {
class CVariableTable;
}

namespace formula::compiler {

// True for an upper-case name that begins with one of the attribute prefixes; such a name
// can never name a variable.
bool isAttributeWord(std::string_view upperName);

// Applies an attribute word (isAttributeWord) to the variable's style fields.
void applyAttribute(std::string_view upperName, CVariableTable& variable);

// True for the ids of the line-style functions STICK ... LINEDASHDOT.
bool isLineStyleId(int id);
// Sets the line style of such an id: STICK 2, COLORSTICK 3, VOLSTICK 4 ... LINEDASHDOT 11.
void applyLineStyle(int id, CVariableTable& variable);

}  // namespace formula::compiler

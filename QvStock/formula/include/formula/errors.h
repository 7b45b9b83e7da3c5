// Error codes of compilation and of a run, with the texts the formula editor shows.
#pragma once

#include <string>

namespace formula {

enum FormulaError : int {
    kErrNone = 0,
    kErrNoOutput = 2,
    kErrSyntax = 3,
    kErrMissingSemicolon = 4,
    kErrParenthesis = 6,
    kErrBrace = 7,
    kErrQuote = 8,
    kErrOperandKind = 15,
    kErrBadNumber = 16,
    kErrArgumentCount = 17,
    kErrReservedName = 19,
    kErrNameTooLong = 20,
    kErrUndefined = 22,
    kErrDefinedTwice = 23,
    kErrBadPeriod = 27,
    kErrUnknownReference = 29,
    kErrDefaultOutOfRange = 31,
    kErrStepTooSmall = 32,
    kErrSelectorOutputs = 34,
    kErrLibraryFunctionName = 35,
    kErrTraderOutput = 38,
    kErrSecurityDataField = 39,
    kErrTextTooLong = 40,
    kErrDrawingOutsideIndicator = 41,
    kErrTextOutput = 42,
    kErrTooManyTexts = 43,
    kErrTooManyParamNumbers = 46,
    kErrElementValue = 48,
    kErrIndexOnSingleValue = 49,
    kErrBoundArgument = 50,
    kErrSelfReference = 51,
    kErrFormulaDeleted = 101,
    kErrDailyOnly = 105,
    kErrRun = 108,
    kErrTimeLimit = 110,
    kErrOverlayMissing = 113,
    kErrIndexRange = 114,
    kErrStackOverflow = 115,
    // Past the compiler's nesting limit; a code of its own, apart from those the editor knows.
    kErrNestedTooDeep = 116,
    // Compiled code past the code buffer (kCodeBufferBytes); a code of its own as well.
    kErrCodeTooLong = 117,
};

// The text of an error code in UTF-8; "未知信息" for codes that have none.
std::string formulaErrorText(int code);

}  // namespace formula

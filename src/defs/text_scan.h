// Reading the definition text files item by item, the way a formatted scan
// would, but bounded: every text is cut to its field, every number saturates
// instead of overflowing, and nothing reads past the end of the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Skips white space, line ends included. Returns the next character without
// consuming it, or EOF.
int SkipSpace(std::FILE* file);
// Reads a decimal integer after white space (optional sign). Out-of-range
// values saturate at the 32-bit limits. On failure nothing but the white
// space is consumed.
bool ScanInt(std::FILE* file, int32_t& value);
// Reads one white-space-delimited token after white space. The first
// `width` characters are stored (terminated) in out, which holds width + 1;
// the rest of the token is consumed and dropped. False at end of file.
bool ScanToken(std::FILE* file, char* out, size_t width);
// Consumes one token of any length. False at end of file.
bool DropToken(std::FILE* file);
// Consumes the rest of the current line and its line end.
void SkipLine(std::FILE* file);
// Reads one line: the first `width` characters are kept, the rest of the line
// is dropped, the line end ("\n" or "\r\n") removed. False at end of file.
bool ReadLine(std::FILE* file, std::string& line, size_t width);
// Copies text into a field of width characters plus terminator, cutting it.
void CopyField(char* field, size_t width, const char* text, size_t length);

// Counts the lines that would be data rows (not blank, not starting with
// "#") and goes back to the start. A table too small for them is refused
// before anything is allocated: with false, after the error line tooMany and
// the info line "Rows the <what> table can hold:" with the limit.
bool RowsFit(std::FILE* file, size_t limit, const char* tooMany, const char* what);

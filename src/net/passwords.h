// Players' passwords on the server: kept only as Argon2id hashes in
// libsodium's string form (salt and limits inside), never in the clear.
// The server's own password is read from a file the operator names, so it
// never shows on a command line.
#pragma once

#include <cstddef>
#include <string>

#include "net/protocol.h"

// The hash of password at the interactive limits; empty (with a line) when
// the password is empty, too long, or memory is short.
std::string HashPassword(const std::string& password);
// Whether password is the one hash was made from; false for a damaged hash.
bool PasswordMatches(const std::string& hash, const std::string& password);
// Whether the two passwords are the same, in a time that tells nothing of
// where they differ.
bool SamePassword(const std::string& a, const std::string& b);
// A copy of a password that lives on the heap whatever its length, so that
// moving it moves the one buffer and WipeText reaches every byte it held.
std::string SecretCopy(const std::string& password);
// Overwrites the text's bytes with zeros (in a way the compiler keeps) and
// empties it.
void WipeText(std::string& text);
// The first line of the file at path, without its line end. False, with a
// line, when the file cannot be read, or its first line is empty or longer
// than kMaxPasswordBytes.
bool ReadPasswordFile(const std::string& path, std::string& out);

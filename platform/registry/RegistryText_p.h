#pragma once
// The registry store's file format: UTF-8 text in the style of a registry export, so that people can
// read and diff it. The file is outside input (people and other programs edit it), so the reader is
// defensive and every limit is named.
//
//   QUORVANTA REGISTRY 1
//
//   [HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\Ravelbay\8.5\system]
//   "path"="C:\\Programs\\Stock"            string
//   "Cmd"=expand:"%PATH%;x"                 expandable string (kept as written, not expanded)
//   "refresh"=dword:0000003c                32-bit integer, 1 to 8 hex digits
//   "blob"=hex:01,ff,00                     binary, any length (also "hex:" for none)
//   @="..."                                 the key's default (unnamed) value
//
// Inside quotes "\\" is a backslash, "\"" a quote, "\n" "\r" "\t" and "\xHH" control characters; every
// other character stands for itself. Lines that are empty or start with ";" are comments (the writer
// does not keep them). A key line names the full path; missing parent keys are created.
//
// Bytes that are not UTF-8 (a file edited with another encoding) are written back exactly as they were
// read, so a change to one value never alters another. In memory each such byte is one character
// U+DC80..U+DCFF, a lone low surrogate that no UTF-8 text decodes to; VisibleText shows it as U+FFFD.
// Text that callers give holds no lone surrogate (IsRepresentableText), so it cannot pose as such a byte.

#include "platform/registry/RegistryTree.h"

namespace registry {

constexpr qsizetype kMaxStoreBytes = 64 * 1024 * 1024;
constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxKeysInStore = 1000000;
constexpr qsizetype kMaxValuesPerKey = 100000;

extern const char kStoreHeader[]; // "QUORVANTA REGISTRY 1"

struct ParseError {
    int line = 0; // 1-based; 0 for whole-file problems
    QString message;
};

// Parses the text into tree. false (tree untouched) with error filled on malformed input.
bool ParseRegistryText(const QByteArray& text, RegTree& tree, ParseError* error = nullptr);

QByteArray WriteRegistryText(const RegTree& tree);

// false when text holds a surrogate without its partner: UTF-8 cannot write it.
bool IsRepresentableText(QStringView text);

// Names and texts of the tree as callers get them: each byte kept from a non-UTF-8 file as U+FFFD.
QString VisibleText(const QString& stored);

} // namespace registry

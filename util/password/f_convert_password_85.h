#pragma once
// f_convert_password_85: the keypad form of a password, the digit string that the "8.4" scheme
// hashes. The text is trimmed of blanks, then each character becomes:
//   a digit                       itself;
//   a lower-case letter a-z       its telephone keypad digit (abc 2, def 3, ghi 4, jkl 5, mno 6,
//                                 pqrs 7, tuv 8, wxyz 9);
//   an upper-case letter A-Z      "1" and its keypad digit (A -> "12", Z -> "19");
//   one of the 29 listed symbols  its two-digit code, 20 to 48 in list order (below);
//   anything else                 "99" (other symbols, control characters, blanks inside the
//                                 text, every character outside ASCII).
// Equal texts give equal forms and a text of digits comes back unchanged (callers hash the
// default password both ways). The form is not meant to be read back. A null text gives "".
//
// f_convert_alpha_pin: the keypad digits of an alphanumeric PIN: letters a-z and A-Z give their
// keypad digit, digits stay, every other character is dropped (blanks too; not trimmed). Only
// ASCII letters are upper-cased, so a letter such as "ß" is dropped rather than becoming "SS":
// the form is never longer than the PIN.

#include "platform/core/Nullable.h"

#include <QString>
#include <QStringView>

// The symbols with a code of their own, in code order from kFirstSymbolCode.
inline constexpr QStringView kPasswordSymbols = u"!@#$%^&*()-_=+[]{};:'\",.<>/?|";
inline constexpr int kFirstSymbolCode = 20;

QString f_convert_password_85(const rt::Nullable<QString>& text);
QString f_convert_alpha_pin(const rt::Nullable<QString>& pin);

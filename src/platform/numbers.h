// Number services: rounding, truncation and decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Nearest integer, halves away from zero; outside 32 bits: run-time error 207.
int32_t Round(double value);
// Toward zero; outside 32 bits: run-time error 207.
int32_t Trunc(double value);
// A quotient; a zero divisor stops with run-time error 200.
double Divide(double dividend, double divisor);

std::string IntToStr(long value);
// Leading blanks, optional sign, decimal digits or "$" and hex digits; nothing may follow.
// Returns false (value 0) on anything else. The number is formed in 32 bits.
bool StrToInt(const std::string& text, int32_t& value);
// A number written as plain decimals ("21", "21.5", ".5", "2."): nothing else that strtod would
// take (signs, exponents, hexadecimal, "inf", "nan"). False for anything else. Key times,
// korval-sim's numeric options and the seed are read this way.
bool ParsePlainDecimal(std::string_view text, double& value);

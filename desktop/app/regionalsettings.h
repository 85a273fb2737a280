// SPDX-License-Identifier: MIT
#pragma once

// The user's decimal separator as a Windows-1251 character, read once at
// start-up; "," where the locale's separator has no single-byte form.
char userDecimalSeparator();

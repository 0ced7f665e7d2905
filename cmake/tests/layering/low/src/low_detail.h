/*
 * Holds the value Low returns, apart from the header its callers include.
 */
#pragma once

constexpr int kLowValue = 1;

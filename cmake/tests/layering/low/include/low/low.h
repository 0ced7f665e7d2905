/*
 * Declares Low for the sources of high and side to call.
 */
#pragma once

int Low();

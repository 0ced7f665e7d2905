/*
 * Declares High without including any header of Low, whose use stays hidden.
 */
#pragma once

int High();

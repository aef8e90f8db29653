/*
 * Defines clamp with its parameter list split over two lines, after including its declaration.
 */
#include "defs.h"
int clamp(int value,
          int low, int high) {
    return value < low ? low : value > high ? high : value;
}

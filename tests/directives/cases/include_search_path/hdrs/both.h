/* Defines a differently named int from the other both.h, so output shows which was read. */
int both_from_path;

/* Initialises strings from __DATE__ and __TIME__, which become "Jan 01 1970" and "00:00:00". */
char *when = __DATE__ " " __TIME__;
char *again = __DATE__;

/* ANSI to K&R translation by VORN v1.08, by Tavrel */
char *when = "Jan 01 1970" " " "00:00:00";
char *again = "Jan 01 1970";

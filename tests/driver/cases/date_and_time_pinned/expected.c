/* ANSI to K&R translation by VORN v1.08, by Tavrel */
char *when = "Mar 05 1991" " " "09:07:04";
char *again = "Mar 05 1991";

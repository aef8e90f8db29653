/* ANSI to K&R translation by VORN v1.08, by Tavrel */

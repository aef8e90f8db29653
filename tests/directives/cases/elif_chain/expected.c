/* ANSI to K&R translation by VORN v1.08, by Tavrel */
#if A
a
#else
#if B
b
#else
#ifdef C
c
#else
d
#endif
#endif
#endif /* #if A */

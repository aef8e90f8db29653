#if A
a
  #  elif B
b
#elif defined(C)
c
#else
d
#endif /* #if A */

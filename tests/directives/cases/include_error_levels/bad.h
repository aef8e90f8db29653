/* Closes a conditional level it did not open, between two marker lines. */
b;
  #  endif
not_reached_in_bad;

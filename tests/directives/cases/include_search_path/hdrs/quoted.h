/* Defines one int for a quoted include whose header sits under hdrs. */
int quoted_from_path;

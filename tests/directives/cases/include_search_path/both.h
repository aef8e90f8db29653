/* Defines an int whose name tells this copy from the one in hdrs. */
int both_from_cwd;

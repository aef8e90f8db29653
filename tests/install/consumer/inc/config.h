/* Found only through the include directories of the target "app". */
void seek(long pos);

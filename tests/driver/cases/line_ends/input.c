int a; // dos
int b;

int c; // z
last line
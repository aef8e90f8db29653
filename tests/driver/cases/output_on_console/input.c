int x; // the count

char *url = "http://example.org";

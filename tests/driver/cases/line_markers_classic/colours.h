/* A macro and a prototype; translation empties the prototype's parameter list. */
#define RED 1
int colour(int c);

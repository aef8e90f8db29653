/*
 * records.c: splits colon-separated records into fields, in the GNU style:
 * the return type on a line of its own, the parameter list spread over
 * several lines with a comment for each parameter, and a declaration whose
 * attribute macro stands on the line after it.
 */
#include <stdio.h>
#include <string.h>

#define ATTRIBUTE_PURE
#define FIELD_MAX 12

struct record
{
  char name[FIELD_MAX];
  char shell[FIELD_MAX];
  int id;
};

static int
count_fields (const char *line,  /* the record */
              int separator)     /* what ends a field */
     ATTRIBUTE_PURE;

static int
copy_field (char *dst,           /* where the field goes */
            const char *src,     /* the record */
            /* fields are counted from 0 */
            int field,
            int size);

static int
count_fields (const char *line,  /* the record */
              int separator)     /* what ends a field */
{
  int n = 1;

  for (; *line != '\0'; line++)
    if (*line == separator)
      n++;
  return n;
}

static int
copy_field (char *dst,           /* where the field goes */
            const char *src,     /* the record */
            /* fields are counted from 0 */
            int field,
            int size)
{
  int length = 0;

  while (field > 0 && *src != '\0')
    if (*src++ == ':')
      field--;
  while (*src != '\0' && *src != ':' && length + 1 < size)
    dst[length++] = *src++;
  dst[length] = '\0';
  return length;
}

static int
parse_number (const char *text)
{
  int value = 0;

  while (*text >= '0' && *text <= '9')
    value = value * 10 + (*text++ - '0');
  return value;
}

static int
parse_record (const char *line,
              struct record *out)
{
  char id[FIELD_MAX];

  if (count_fields (line, ':') != 3)
    return -1;
  copy_field (out->name, line, 0, sizeof out->name);
  copy_field (id, line, 1, sizeof id);
  copy_field (out->shell, line, 2, sizeof out->shell);
  out->id = parse_number (id);
  return 0;
}

int
main (void)
{
  static const char *lines[4];
  struct record r;
  int i;
  int total = 0;

  lines[0] = "root:0:/bin/sh";
  lines[1] = "daemon:1:/bin/false";
  lines[2] = "broken:2";
  lines[3] = "guest:405:/bin/sh";
  for (i = 0; i < 4; i++)
    {
      if (parse_record (lines[i], &r) != 0)
        {
          printf ("line %d: bad record\n", i + 1);
          continue;
        }
      printf ("%-8s id %3d shell %s\n", r.name, r.id, r.shell);
      total += r.id;
    }
  printf ("total id %d\n", total);
  return 0;
}

/* queue.h: a fixed ring of small jobs, shared by the scheduler. */
#ifndef QUEUE_H
#define QUEUE_H

#define QUEUE_CAPACITY 6

enum job_state { WAITING, RUNNING, FINISHED, FAILED = -1 };

struct job
{
    int id;
    int cost;
    enum job_state state;
};

struct queue
{
    struct job jobs[QUEUE_CAPACITY];
    int head;
    int count;
};

void queue_init(struct queue *q);
int queue_push(struct queue *q, int id, int cost);
struct job *queue_pop(struct queue *q);
int queue_size(const struct queue *q);

// Where this header was read from, for the report.
static const char queue_header_name[] = __FILE__;
static const int queue_header_line = __LINE__;

#endif

/*
 * scheduler.c: runs small jobs from a ring queue in rounds, each round
 * granting a fixed budget, and reports what finished and what failed.
 * Translated with its local header inlined, the system headers left alone.
 */
#include <stdio.h>
#include "queue.h"

#define BUDGET 5

static volatile int ticks;

static void run_round(struct queue *q, int budget, void (*report)(const struct job *, int));
static void print_job(const struct job *job, int round);

void queue_init(struct queue *q)
{
    q->head = 0;
    q->count = 0;
}

int queue_push(struct queue *q, int id, int cost)
{
    struct job *slot;

    if (q->count == QUEUE_CAPACITY)
        return 0;
    slot = &q->jobs[(q->head + q->count) % QUEUE_CAPACITY];
    slot->id = id;
    slot->cost = cost;
    slot->state = WAITING;
    q->count++;
    return 1;
}

struct job *queue_pop(struct queue *q)
{
    struct job *job;

    if (q->count == 0)
        return (struct job *) 0;
    job = &q->jobs[q->head];
    q->head = (q->head + 1) % QUEUE_CAPACITY;
    q->count--;
    return job;
}

int queue_size(const struct queue *q)
{
    return q->count;
}

static void print_job(const struct job *job, int round)
{
    static const char *names[] = { "waiting", "running", "finished" };
    const char *name = job->state == FAILED ? "failed" : names[job->state];

    printf("round %d: job %d %s (cost left %d)\n", round, job->id, name, job->cost);
}

// A job that needs more than the budget goes back to the end of the queue;
// a job with a cost of 13 fails, as a stand-in for a real error.
static void run_round(struct queue *q, int budget, void (*report)(const struct job *, int))
{
    static int round;
    int n = queue_size(q);
    struct job *job;
    struct job again;

    round++;
    while (n-- > 0) {
        job = queue_pop(q);
        job->state = RUNNING;
        ticks += budget;
        if (job->cost == 13) {
            job->state = FAILED;
        } else if (job->cost <= budget) {
            job->cost = 0;
            job->state = FINISHED;
        } else {
            job->cost -= budget;
            again = *job;
            (void) queue_push(q, again.id, again.cost);
        }
        (*report)(job, round);
    }
}

int main(void)
{
    struct queue q;
    int costs[7] = { 3, 12, 13, 5, 8, 1, 4 };
    int i;

    queue_init(&q);
    for (i = 0; i < 7; i++)
        if (!queue_push(&q, 100 + i, costs[i]))
            printf("job %d refused: queue full\n", 100 + i);
    while (queue_size(&q) > 0)
        run_round(&q, BUDGET, print_job);
    printf("ticks %d, header %s line %d, states %d %d %d %d\n", ticks, queue_header_name, queue_header_line,
           WAITING, RUNNING, FINISHED, FAILED);
    return 0;
}

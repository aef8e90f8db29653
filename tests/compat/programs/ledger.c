/*
 * ledger.c: a small household ledger. Entries are posted to accounts,
 * fees are charged, and a statement is printed for each account.
 * Amounts are kept in whole units so every total stays well inside 16 bits.
 */
#include <stdio.h>
#include <string.h>

// Keeps a fixed table of accounts and applies a journal of entries to it. The accounts are opened
// first, because an entry names its account by index in opening order and post() refuses an index
// not yet opened. Each accepted entry changes the balance by a signed amount, and refusals are
// only counted. The statements and the total are then read from the same table.
#define MAX_ACCOUNTS 4
#define MAX_ENTRIES 16

// Numbering restarts at FEE, so the values run 1, 2, 3, 10, 11 and can't serve as an index into a
// dense table.
enum entry_kind { DEPOSIT = 1, WITHDRAWAL, TRANSFER, FEE = 10, REFUND };
// The order matters: print_statement() uses the value as an index into state_names.
typedef enum { CLOSED, OPEN, FROZEN } account_state;

struct entry
{
    int account;
    enum entry_kind kind;
    int amount;
};

struct account
{
    const char *owner;
    account_state state;
    int balance;
    int posted;
};

// The accounts of the household, opened by open_accounts().
static struct account accounts[MAX_ACCOUNTS];
static int account_count;

static void open_account(const char *owner, account_state state);
static int post(const struct entry *e);
static const char *kind_name(enum entry_kind kind);
static int signed_amount(enum entry_kind kind, int amount);
static void print_statement(const struct account *a, int number);
static int total_balance(void);

static void open_account(const char *owner, account_state state)
{
    struct account *a;

    // When the table is full the request is dropped without a sign to the caller, and
    // account_count stays within the array.
    if (account_count == MAX_ACCOUNTS)
        return;
    a = &accounts[account_count++];
    a->owner = owner;
    a->state = state;
    a->balance = 0;
    a->posted = 0;
}

static const char *kind_name(enum entry_kind kind)
{
    switch (kind) {
    case DEPOSIT:
        return "deposit";
    case WITHDRAWAL:
        return "withdrawal";
    case TRANSFER:
        return "transfer";
    case FEE:
        return "fee";
    case REFUND:
        return "refund";
    }
    return "unknown";
}

static int signed_amount(enum entry_kind kind, int amount)
{
    if (kind == DEPOSIT || kind == REFUND)
        return amount;
    // Every kind but a deposit or refund lowers the balance, a transfer included; it touches just
    // the one account named in the entry.
    return -amount;
}

// Posts one entry; a frozen or closed account refuses it.
// Returns 1 when the entry was posted, 0 when it was refused.
static int post(const struct entry *e)
{
    struct account *a;

    // The upper bound is the number of opened accounts, not the array size, so unused slots can't
    // be posted to.
    if (e->account < 0 || e->account >= account_count)
        return 0;
    a = &accounts[e->account];
    if (a->state != OPEN)
        return 0;
    a->balance += signed_amount(e->kind, e->amount);
    a->posted++;
    return 1;
}

static void print_statement(const struct account *a, int number)
{
    static const char *const state_names[] = { "closed", "open", "frozen" };

    printf("account %d (%s, %s): %d entries, balance %d\n", number, a->owner,
           state_names[a->state], a->posted, a->balance);
}

static int total_balance(void)
{
    int i;
    int total = 0;

    for (i = 0; i < account_count; i++)
        total += accounts[i].balance;
    return total;
}

int main(void)
{
    struct entry journal[] = {
        { 0, DEPOSIT, 1200 }, { 1, DEPOSIT, 300 }, { 0, WITHDRAWAL, 250 },
        { 2, DEPOSIT, 75 },   { 0, FEE, 12 },      { 1, TRANSFER, 100 },
        { 3, DEPOSIT, 999 },  { 1, REFUND, 40 },   { 0, WITHDRAWAL, 480 },
    };
    int count = (int) (sizeof journal / sizeof journal[0]);
    int refused = 0;
    int i;

    open_account("Ada", OPEN);
    open_account("Brook", OPEN);
    open_account("Cyd", FROZEN);
    open_account("Dee", CLOSED);

    // Account 0 ends at 1200 - 250 - 12 - 480 = 458 and account 1 at 300 - 100 + 40 = 240. The
    // entries for the frozen and closed accounts are refused.
    for (i = 0; i < count; i++) {
        const struct entry *e = &journal[i];
        if (post(e))
            printf("posted %-10s %5d to account %d\n", kind_name(e->kind), e->amount, e->account);
        else
            refused++;
    }
    for (i = 0; i < account_count; i++)
        print_statement(&accounts[i], i);
    printf("refused %d, total %d\n", refused, total_balance());
    printf("kinds: %d %d %d %d %d\n", DEPOSIT, WITHDRAWAL, TRANSFER, FEE, REFUND);
    (void) fflush(stdout);
    return 0;
}

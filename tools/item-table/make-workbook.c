/* Writes the game's item workbook (one sheet "Item") from its editable source, items.tsv.
 * Built and run by make-workbook.sh, not by the project's build.
 *
 * The source is UTF-8, tab-separated, one item a line, the header line first and exactly as the
 * sheet's header. Key is written as a number, every other column as a string, so that a
 * nutrition list such as "0.3#13.8#4.6#0.2" is never taken for a number; an empty column is
 * written as a blank cell (a cell with no text), so that the table reader takes it as empty
 * rather than as missing. A bad line stops the run with its line number, so no half-right workbook
 * replaces the committed one. */
#define _POSIX_C_SOURCE 200809L
#include <xlsxwriter.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kColumns = 6, kMaxItems = 4096 };

static const char *const kHeader[kColumns] = {"Key", "NameKR", "NameEn", "RealImage", "Params", "Desc"};
static const double kWidths[kColumns] = {8, 22, 18, 22, 20, 80};

/* Splits a line in place at tabs; returns the number of fields, or kColumns + 1 for too many. */
static int split(char *line, char *fields[kColumns]) {
    int count = 0;
    char *start = line;
    for (;;) {
        char *tab = strchr(start, '\t');
        if (count == kColumns) return kColumns + 1;
        fields[count++] = start;
        if (!tab) return count;
        *tab = '\0';
        start = tab + 1;
    }
}

static int parse_key(const char *text, int *key) {
    char *end = NULL;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) return 0;
    *key = (int)value;
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s items.tsv DataTable.xlsx\n", argv[0]);
        return 2;
    }
    const char *source = argv[1];
    FILE *in = fopen(source, "r");
    if (!in) {
        fprintf(stderr, "%s: cannot open: %s\n", source, strerror(errno));
        return 1;
    }

    /* Written to a side file first and renamed at the end, for the reason given above. */
    size_t outLength = strlen(argv[2]) + sizeof ".part";
    char *partPath = malloc(outLength);
    if (!partPath) return 1;
    snprintf(partPath, outLength, "%s.part", argv[2]);

    lxw_workbook *book = workbook_new(partPath);
    if (!book) {
        fprintf(stderr, "%s: cannot create the workbook\n", partPath);
        return 1;
    }
    /* A fixed creation time keeps the output the same for the same source, so the committed
     * workbook changes only when an item does. */
    lxw_doc_properties properties = {.title = "Tamarisk item table", .created = 1};
    workbook_set_properties(book, &properties);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Item");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    // Blank cells are written only with a format; a plain one keeps them looking like the rest.
    lxw_format *blank = workbook_add_format(book);
    for (int c = 0; c < kColumns; ++c) worksheet_set_column(sheet, c, c, kWidths[c], NULL);
    worksheet_freeze_panes(sheet, 1, 0);

    static int keys[kMaxItems];
    int items = 0;
    int failed = 0;
    char *line = NULL;
    size_t capacity = 0;
    ssize_t length;
    long lineNo = 0;
    lxw_row_t row = 0;
    while ((length = getline(&line, &capacity, in)) >= 0) {
        ++lineNo;
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        char *text = line;
        if (lineNo == 1 && strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
        if (*text == '\0') continue;

        char *fields[kColumns];
        int count = split(text, fields);
        if (count != kColumns) {
            fprintf(stderr, "%s:%ld: expected %d tab-separated columns, found %s%d\n", source, lineNo,
                    kColumns, count > kColumns ? "more than " : "", count > kColumns ? kColumns : count);
            failed = 1;
            continue;
        }

        if (row == 0) {
            for (int c = 0; c < kColumns; ++c) {
                if (strcmp(fields[c], kHeader[c]) != 0) {
                    fprintf(stderr, "%s:%ld: header column %d should be \"%s\", found \"%s\"\n", source,
                            lineNo, c, kHeader[c], fields[c]);
                    failed = 1;
                }
                worksheet_write_string(sheet, 0, (lxw_col_t)c, kHeader[c], bold);
            }
            row = 1;
            continue;
        }

        int key;
        if (!parse_key(fields[0], &key)) {
            fprintf(stderr, "%s:%ld: Key \"%s\" is not a whole number\n", source, lineNo, fields[0]);
            failed = 1;
            continue;
        }
        for (int i = 0; i < items; ++i) {
            if (keys[i] == key) {
                /* The game keeps the first row of a key and drops the rest; refuse it here,
                 * where the designer can still see which line to fix. */
                fprintf(stderr, "%s:%ld: Key %d is used twice\n", source, lineNo, key);
                failed = 1;
            }
        }
        if (items == kMaxItems) {
            fprintf(stderr, "%s:%ld: more than %d items\n", source, lineNo, kMaxItems);
            failed = 1;
            break;
        }
        keys[items++] = key;

        worksheet_write_number(sheet, row, 0, key, NULL);
        for (int c = 1; c < kColumns; ++c) {
            if (*fields[c] != '\0') worksheet_write_string(sheet, row, (lxw_col_t)c, fields[c], NULL);
            else worksheet_write_blank(sheet, row, (lxw_col_t)c, blank);
        }
        ++row;
    }
    free(line);
    if (ferror(in)) {
        fprintf(stderr, "%s: read error\n", source);
        failed = 1;
    }
    fclose(in);
    if (row == 0) {
        fprintf(stderr, "%s: no header line\n", source);
        failed = 1;
    }

    lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        fprintf(stderr, "%s: %s\n", partPath, lxw_strerror(closed));
        failed = 1;
    }
    if (failed) {
        remove(partPath);
        free(partPath);
        return 1;
    }
    if (rename(partPath, argv[2]) != 0) {
        fprintf(stderr, "%s: cannot replace: %s\n", argv[2], strerror(errno));
        remove(partPath);
        free(partPath);
        return 1;
    }
    free(partPath);
    printf("%s: %d items\n", argv[2], items);
    return 0;
}

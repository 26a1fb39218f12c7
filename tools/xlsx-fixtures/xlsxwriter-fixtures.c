/* Writes the libxlsxwriter fixtures of the workbook reader's tests: one workbook with shared
 * strings, rich text, numbers, booleans, formulas with cached values and gaps, and one written
 * in constant-memory mode, where every string is an inline string.
 * Built by make-fixtures.sh, not by the project's build. */
#include <xlsxwriter.h>
#include <stdio.h>

static int shared_strings_book(const char *path) {
    lxw_workbook *book = workbook_new(path);
    lxw_worksheet *item = workbook_add_worksheet(book, "Item");
    lxw_worksheet *list = workbook_add_worksheet(book, "목록");
    lxw_worksheet *late = workbook_add_worksheet(book, "Late");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    const char *header[] = {"Key", "Name", "Price", "Ratio", "Flag", "Formula"};
    for (int c = 0; c < 6; ++c) worksheet_write_string(item, 0, c, header[c], NULL);

    worksheet_write_number(item, 1, 0, 1, NULL);
    worksheet_write_string(item, 1, 1, "사과", NULL);
    worksheet_write_number(item, 1, 2, 12.5, NULL);
    worksheet_write_number(item, 1, 3, 0.1, NULL);
    worksheet_write_boolean(item, 1, 4, 1, NULL);
    worksheet_write_formula_num(item, 1, 5, "=C2*2", NULL, 25);

    worksheet_write_number(item, 2, 0, 2, NULL);
    lxw_rich_string_tuple red = {.format = bold, .string = "빨간 "};
    lxw_rich_string_tuple apple = {.format = NULL, .string = "사과"};
    lxw_rich_string_tuple *runs[] = {&red, &apple, NULL};
    worksheet_write_rich_string(item, 2, 1, runs, NULL);
    worksheet_write_number(item, 2, 2, -3, NULL);
    worksheet_write_number(item, 2, 3, 1e20, NULL);
    worksheet_write_boolean(item, 2, 4, 0, NULL);
    worksheet_write_formula_str(item, 2, 5, "=\"a\"&\"b\"", NULL, "ab");

    /* row 3 left out: an empty row */
    worksheet_write_number(item, 4, 0, 3, NULL);
    worksheet_write_string(item, 4, 1, "  앞뒤 공백  ", NULL);
    worksheet_write_number(item, 4, 3, 123456789012345.0, NULL);
    worksheet_write_number(item, 4, 5, 1.5e-7, NULL);

    /* a formatted blank cell before text: blank, not a value */
    worksheet_write_blank(item, 5, 0, bold);
    worksheet_write_string(item, 5, 3, "끝", NULL);
    worksheet_write_number(item, 5, 4, 45000.25, NULL);
    /* the same string again: one shared entry, two cells */
    worksheet_write_string(item, 5, 5, "사과", NULL);

    worksheet_write_string(list, 0, 0, "하나", NULL);
    worksheet_write_string(list, 2, 2, "셋", NULL);

    worksheet_write_string(late, 2, 1, "셋째 줄", NULL);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

static int inline_strings_book(const char *path) {
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook *book = workbook_new_opt(path, &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Inline");
    worksheet_write_string(sheet, 0, 0, "가나다", NULL);
    worksheet_write_string(sheet, 0, 1, " 앞 공백", NULL);
    worksheet_write_number(sheet, 0, 2, 42, NULL);
    worksheet_write_string(sheet, 1, 0, "끝 공백 ", NULL);
    worksheet_write_string(sheet, 1, 2, "x", NULL);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s SHARED.xlsx INLINE.xlsx\n", argv[0]);
        return 2;
    }
    return shared_strings_book(argv[1]) | inline_strings_book(argv[2]);
}

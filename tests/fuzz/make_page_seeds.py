#!/usr/bin/env python3
"""Writes the seeds of page_fuzz: the program's own pages, each with its
style sheet, and one page of each kind that Qt reads, styles or lays out
slowly, at the size that makes it slow, or that the viewer must refuse.

A seed is a page, a form feed and the page's style sheet, which page_fuzz
writes as style.css beside the page: the program's pages are given that
name for their style sheet. Pages may name the pictures that page_fuzz
writes beside them: the program's own (pictures/*.png, as its pages name
them), largest.png, the slowest picture that a page shows, and the same
picture refused after its last row (late.png), at its header
(header.png) and at the compressed block past those that its rows allow,
before a row (blocks.png).

Usage: make_page_seeds.py SEED_FOLDER ASSETS_FOLDER
"""

import pathlib
import re
import sys

HEAD = ('<!DOCTYPE html>\n<html>\n<head>\n<meta charset="utf-8">\n<title>Seed</title>\n'
        '<link rel="stylesheet" type="text/css" href="style.css">\n{head}</head>\n<body>\n')
TAIL = '</body>\n</html>\n'


def page(body, head=''):
    return HEAD.format(head=head) + body + TAIL


def nested(open_tag, close_tag, depth, inside='x'):
    return open_tag * depth + inside + close_tag * depth


# One letter of each of 16 scripts that no font of the program's packages
# draws: Ethiopic, Tamil, Khmer, Tibetan, Yi, Mongolian, Cherokee, Sinhala,
# Myanmar, Gujarati, Telugu, Kannada, Malayalam, Bengali, Gurmukhi and
# Devanagari.
UNCOVERED = [chr(c) for c in (0x1200, 0x0B85, 0x1780, 0x0F40, 0xA000, 0x1820, 0x13A0, 0x0D85,
                              0x1000, 0x0A85, 0x0C05, 0x0C85, 0x0D05, 0x0985, 0x0A05, 0x0905)]
# Letters and signs of the manual's repertoire: Latin-1, punctuation,
# mathematical operators and music signs.
REPERTOIRE = list('\u00c6\u00e9\u00df\u00f8\u00b6\u00bf\u00d7\u00f7\u2014\u201c\u2026\u2200\u2202\u2207\u221e\u222b'
                  '\u2248\u2260\u22a5\u266d\u266f')


def variants(letters):
    """A page of the letters in 108 variants: 27 sizes, each plain, bold,
    italic, and bold and italic."""
    text = ' '.join(letters)
    body = ''.join('<p class="s%d">%s <b>%s</b> <i>%s</i> <b><i>%s</i></b></p>\n' % (size, text, text, text, text)
                   for size in range(6, 33))
    sheet = ''.join('.s%d { font-size: %dpt; }\n' % (size, size) for size in range(6, 33))
    return page(body), sheet


TABLE_AT_BOUNDS = '<table border="4" cellpadding="16" cellspacing="16" width="100%">'


def pictures(name, count, alternative=''):
    """The picture under count addresses of its own, each with the
    alternative text."""
    alt = ' alt="%s"' % alternative if alternative else ''
    return '<p>' + ''.join('<img src="%s?%d"%s>' % (name, i, alt) for i in range(count)) + '</p>\n'


def slow_pages():
    """The pages that Qt reads, styles or lays out slowly, and the ones the
    viewer refuses, by name: (page, style sheet)."""
    sheet_of_1k = ''.join('p b.c%d { color: #%06x; }\n' % (i, i * 4099) for i in range(40))[:1024]
    return {
        # A descendant selector over deep nesting: the style selector's time
        # grows as the cube of the depth.
        'descendant_selector_in_page': (
            '<html><head><title>Seed</title><style>q *{color:red}</style></head><body>'
            + nested('<b>', '</b>', 1000) + '</body></html>', ''),
        'descendant_selector_in_sheet': (page('<p>' + nested('<b>', '</b>', 1000) + '</p>\n'),
                                         'p b { color: #ff0000; }\n'),
        'nesting_within_bounds': (page('<table><tr><td>' + nested('<b>', '</b>', 3) + '</td></tr></table>\n'),
                                  'b { color: #ff0000; }\n'),
        # Many style sheets of 1 KiB, each under an address of its own.
        'many_style_sheets': (page(nested('<b>', '</b>', 200), ''.join(
            '<link rel="stylesheet" type="text/css" href="style.css?%d">\n' % i for i in range(32))),
            sheet_of_1k),
        'many_rules': (page('<p>' + nested('<span class="c">', '</span>', 6) + '</p>\n'),
                       ''.join('span.c { color: #%06x; }\n' % i for i in range(600))),
        'style_sheet_that_imports': (page('<p>x</p>\n'), '@import "style.css?1";\np { color: #123456; }\n'),
        # A word longer than a line, laid out again for every line it fills.
        'long_word': (page('<p>' + 'w' * 16000 + '</p>\n'), ''),
        'combining_marks': (page('<p>a' + '\u0301' * 5000 + '</p>\n'), ''),
        'word_at_bound': (page('<p>' + 'w' * 64 + ' ' + 'w' * 30 + '&nbsp;' + 'w' * 33 + '</p>\n'), ''),
        # Tables one inside another, each level twice the one inside.
        'nested_tables': (page(nested('<table><tr><td>', '</td></tr></table>', 16)), ''),
        'many_tables': (page('<table><tr><td>x</td></tr></table>\n' * 300), ''),
        # Floating pictures and tables, placed in a time that grows with the
        # square of their count.
        'floating_pictures': (page('<p>' + '<img src="p.png" align="left" width="1000" height="1000">' * 240
                                   + '</p>\n'), ''),
        'floating_tables': (page('<table align="left" width="900"><tr><td>x</td></tr></table>\n' * 230), ''),
        # Cells that span without bound: every cell of the grid is made.
        'wide_spans': (page('<table>' + '<tr><td colspan="100000">x</td></tr>' * 100 + '</table>\n'), ''),
        'spans_at_bound': (page('<table>' + '<tr><td rowspan="8" colspan="8">x</td></tr>' * 60 + '</table>\n'),
                           ''),
        'wide_row_of_spans': (page('<table><tr>' + '<td colspan="8"></td>' * 250 + '</tr>'
                                   + '<tr><td>x</td></tr>' * 125 + '</table>\n'), ''),
        # Tables at every bound: cells spanning rows, and words as long as
        # may be in cells as narrow as may be.
        'cells_at_bounds': (page(TABLE_AT_BOUNDS + ''.join('<tr><td rowspan="%d">x</td></tr>' % (4 - i % 4)
                                                           for i in range(64)) + '</table>\n'),
                            'td { font-size: 32pt; margin-top: 32px; }\n'),
        'words_in_cells_at_bounds': (page(TABLE_AT_BOUNDS + ''.join(
            '<tr><td rowspan="%d">%s</td></tr>' % (4 - i % 4, 'w' * 64) for i in range(64)) + '</table>\n'),
            'td { font-size: 32pt; margin-top: 32px; }\n'),
        'narrow_cells_at_bounds': (page(TABLE_AT_BOUNDS + ('<tr>' + '<td>%s</td>' % ('w' * 64) * 8 + '</tr>') * 8
                                        + '</table>\n'), 'td { font-size: 32pt; }\n'),
        'tables_at_bound': (page((TABLE_AT_BOUNDS + ''.join('<tr><td rowspan="%d">%s</td></tr>' % (4 - i, 'w' * 64)
                                                            for i in range(4)) + '</table>\n') * 16),
                            'td { font-size: 32pt; }\n'),
        'span_behind_a_reference': (page('<table><tr><td col&#115;pan="100000">x</td></tr></table>\n'), ''),
        # A document taller than Qt lays out.
        'tall_margins_in_page': (page('<p style="margin-top: 100000px">x</p>\n' * 90), ''),
        'tall_margins_in_sheet': (page('<p>x</p>\n' * 90), 'p { margin-top: 100000px; }\n'),
        'margins_at_bound': (page('<p>x</p>\n' * 500), 'p { margin-top: 32px; margin-bottom: 32px; '
                             'font-size: 32pt; }\n'),
        # Many fonts, large fonts, text of both directions.
        'many_fonts': (page(''.join('<p><span class="f%d">x</span></p>\n' % i for i in range(400))),
                       ''.join('.f%d { font-family: "Font %d", serif; }\n' % (i, i) for i in range(400))),
        # 64 rules of four families each, 192 that no font has, in sizes of
        # their own; and 8 such families in 64 rules.
        'fonts_at_bound': (page(''.join('<p class="f%d">Abc <b>d</b> <i>g</i> <tt>j</tt></p>\n' % (i % 64)
                                        for i in range(120))),
                           ''.join('.f%d{font-family:"F%d","G%d","H%d",serif;font-size:%dpt}\n'
                                   % (i, i, i, i, 6 + i % 27) for i in range(64))),
        'families_at_bound': (page(''.join('<p class="f%d">Abc <b>d</b> <i>g</i> <tt>j</tt></p>\n' % (i % 64)
                                           for i in range(120))),
                              ''.join('.f%d{font-family:"F%d","G%d",serif;font-size:%dpt}\n'
                                      % (i, i % 4, i % 4, 6 + i % 27) for i in range(4))
                              + ''.join('.f%d{font-family:serif;font-size:%dpt;font-weight:bold}\n' % (i, 6 + i % 27)
                                        for i in range(4, 64))),
        'large_font': (page('<p style="font-size: 2000pt">x</p>\n'), 'p { font-size: 2000pt; }\n'),
        'both_directions': (page(('<p>' + 'abc \u05d0\u05d1\u05d2 \u202e def \u202c ' * 40 + '</p>\n') * 8), ''),
        # Lists one inside another.
        'nesting_at_bound': (page(('<table><tr><td>' + nested('<b>', '</b>', 3, 'x y') + '</td></tr></table>\n') * 16),
                             'b { font-size: 32pt; }\n'),
        'nested_lists': (page(nested('<ul><li>', '</li></ul>', 200)), ''),
        # What a crash while writing leaves, and a page larger than shown.
        'zero_bytes': (page('<p>Text</p>\n') + '\0' * 4096, ''),
        'large_page': (page('<p>The chord editor shows a chord and its voicings.</p>\n' * 300), ''),
        # Many elements within the bounds.
        'many_elements': (page('<p>' + '<b>x</b> ' * 500 + '</p>\n'), ''),
        # Letters of scripts that no installed font draws: Qt asks the font
        # configuration for every family and script, at every size, weight
        # and slant the page shows them in; and those of the manual's
        # repertoire in the same variants.
        'uncovered_scripts': (page('<p>' + ' '.join(
            '<%s>%s</%s>' % (tag, letter, tag) for tag, letter in zip(('b', 'i', 'tt') * 6, UNCOVERED)) + '</p>\n'),
            ''),
        'uncovered_scripts_in_variants': variants(UNCOVERED),
        'repertoire_in_variants': variants(REPERTOIRE),
        # Paragraph and line separators, each of which Qt makes a block or a
        # line of.
        'paragraph_separators': (page('<ul><li>' + '\u2029' * 5400 + '</li></ul>\n'), ''),
        'line_separators': (page('<p>' + '\u2028' * 5400 + '</p>\n'), ''),
        # A cell that stands across a cell spanning rows: Qt skips the spanning
        # cell by its whole width from the column it stands in.
        # Pictures of as many pixels as a page decodes, shown, refused after
        # their last row or at their header, under as many addresses as a page
        # reads files; a picture of the program's; and pictures not shown, as
        # many as a page reads, each showing a long alternative text.
        'largest_picture': (page(pictures('largest.png', 1)), ''),
        'largest_picture_under_32_names': (page(pictures('largest.png', 32)), ''),
        'late_refused_pictures': (page(pictures('late.png', 32)), ''),
        'header_refused_pictures': (page(pictures('header.png', 32)), ''),
        # Pictures refused before a row, their pixels given back, then the
        # largest picture, which they leave the pixels for.
        'block_refused_pictures_then_largest': (page(pictures('blocks.png', 31) + pictures('largest.png', 1)), ''),
        'own_picture_under_32_names': (page(pictures('pictures/main_window.png', 32)), ''),
        'alternative_texts': (page(pictures('late.png', 32, 'w' * 200)), ''),
        'spans_from_within': (page('<table>' + ''.join(
            '<tr><td>a</td><td rowspan="8" colspan="6">b</td><td>c</td></tr>'
            + '<tr><td colspan="2">d</td><td>e</td></tr>' * 7 for _ in range(12)) + '</table>\n'), ''),
    }


def main():
    seeds = pathlib.Path(sys.argv[1])
    assets = pathlib.Path(sys.argv[2])
    seeds.mkdir(parents=True, exist_ok=True)
    for old in seeds.iterdir():
        old.unlink()
    for folder, sheet in (('manual', 'manual.css'), ('dynamichelp', 'overlay.css')):
        style = (assets / folder / sheet).read_text(encoding='utf-8')
        for source in sorted((assets / folder).glob('*.html')):
            text = re.sub(r'href="%s"' % re.escape(sheet), 'href="style.css"', source.read_text(encoding='utf-8'))
            (seeds / ('own_' + source.stem)).write_bytes((text + '\f' + style).encode('utf-8'))
    for name, (text, style) in slow_pages().items():
        (seeds / name).write_bytes((text + '\f' + style).encode('utf-8'))


if __name__ == '__main__':
    main()

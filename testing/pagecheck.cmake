# The samples and the document corpus printed in every output language of both demo printers
# and drawn by the independent readers (pagecheck, beside the project), each page within its
# language's limit of the reference; and the sheets of the layouts (pages per sheet, booklet,
# poster, scaling, reverse order, watermark) of documents of mixed orientation and size and of
# drawing past the pages' edges, each sheet within the limit of the reference sheet. One test
# per document, or per document and language where a document is long, so that CTest runs them
# side by side.
find_program(QV_PAGECHECK pagecheck HINTS ${CMAKE_SOURCE_DIR}/../shared/tools ${CMAKE_SOURCE_DIR}/../../shared/tools
  DOC "pagecheck: prints documents and has the independent readers draw the pages")

# NAME PRINTER LANGS [--grey] [--known LANGS] [--pages A-B] [--set SETTING] DOC...
function(qv_pagecheck_test name printer langs)
  string(REPLACE "," ";" each "${langs}")
  list(LENGTH each processors)
  add_test(NAME pagecheck.${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scripts/pagecheck_test.sh $<IF:$<BOOL:${QV_PAGECHECK}>,${QV_PAGECHECK},pagecheck-not-found>
            ${CMAKE_BINARY_DIR} "${printer}" ${langs} ${ARGN})
  # pagecheck reads the languages of a document side by side.
  set_tests_properties(pagecheck.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS ${processors}
                       LABELS pagecheck)
endfunction()

# NAME PRINTER LANGS 'SEED...' GENERATOR_OPTIONS [pagecheck_test.sh options...]: the documents
# qvdocgen makes of the seeds (GENERATOR_OPTIONS: "--a3", "--pages K", both or ""), printed and
# compared as the corpus is.
function(qv_docgen_test name printer langs seeds generator)
  separate_arguments(generator)
  string(REPLACE "," ";" each "${langs}")
  list(LENGTH each processors)
  add_test(NAME pagecheck.${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scripts/docgen_test.sh $<TARGET_FILE:qvdocgen> "${seeds}" ${generator} --
            $<IF:$<BOOL:${QV_PAGECHECK}>,${QV_PAGECHECK},pagecheck-not-found> ${CMAKE_BINARY_DIR} "${printer}" ${langs} ${ARGN})
  set_tests_properties(pagecheck.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS ${processors}
                       LABELS pagecheck)
endfunction()

function(qv_pagecheck_tests)
  foreach(t qvprint pagecmp jwpdctl QWXL31RT QW5C31RT QW5E31RT QWPD31RT)
    if(NOT TARGET ${t})
      return()
    endif()
  endforeach()
  file(GLOB samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/samples/*.qvd)
  file(GLOB corpus CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/corpus/*.qvd)
  # bench100.qvd is the benchmarks' input: a hundred pages that differ in their numbers only.
  list(FILTER samples EXCLUDE REGEX "/bench100\\.qvd$")
  # Documents whose languages together take more than a minute under the sanitizers: one test
  # per language, and the longest (which name no picture) also in parts of a few pages.
  set(long papersizes report50 fills lines)
  set(parts_papersizes 1-4 5-8 9-11)
  # The report's pages repeat one layout (header, text, a chart, a box) with other numbers: its
  # first pages, the part with its landscape page (25) and its last pages are read; the rest
  # would add ten minutes of test time for nothing those do not read.
  set(parts_report50 1-8 25-32 41-50)
  # The monochrome RX2065 has the PCL XL and PCL5e modules only.
  set(printers "QW 7655C MFP" RX2065)
  set(tags qw7655c rx2065)
  set(printer_langs "pclxl,pcl5c,pcl5e,pdf" "pclxl,pcl5e")
  # It prints every colour as its grey: its pages are compared with the reference in grey.
  set(printer_grey "" --grey)
  # Documents a printer has no paper for: RX2065 has no A3, so it prints the A3 pages of
  # papersizes.qvd on Letter, cut, which no reference of A3 can be compared with. The 50-page
  # report goes through the same two modules on the colour printer; on RX2065 it would add six
  # minutes of test time for nothing the other documents do not read.
  set(printer_skip "" "papersizes|report50")
  # PRINTER.DOCUMENT:LANGUAGE whose pages are above the limit, reported without failing until
  # they can match. The report's landscape page 25 differs by 5.0 % in PCL5e: nearly all of it
  # on its grid of hairlines, which the printer draws one dot wide (1/600 inch) and the
  # reference, drawn at 150 dpi, a pixel of 1/150 inch; box-filtered, a dot-wide line is a
  # quarter as dark. The monochrome printer mixes the greys of the colours where the reference,
  # greyed afterwards, mixed the colours: its exclusive-or and mask pairs in PCL XL differ by
  # 2.1 %; a reference drawn in grey from the start is what its pages can match.
  set(known qw7655c.report50:pcl5e rx2065.rasterops:pclxl)
  # PRINTER.LAYOUT.DOCUMENT:LANGUAGE whose sheets are above the limit through a fault of the
  # print road or of an output module not mended yet:
  # - pages per sheet: PCL XL draws the text of a page turned into its cell upright, and PCL5
  #   leaves large text of it out; a landscape user size is scaled into a cell of turned cells
  #   as if it were upright (the printer data gives its paper upright); no page is cut at its
  #   own scaled edge, so the drawing past the edges spills over the neighbouring cells (and
  #   under 25 % past the scaled page);
  # - booklet: a job of mixed paper sizes prints one page a sheet, without imposition;
  # - poster: the proof sheet of a page turned against the sheet shows nothing in its cells
  #   (the page keeps the turn while the poster gives it its own scale and origin);
  # - reverse order prints the pages in their own order;
  # - the pictures past the edges of PCL5 above, under 200 % and under the watermark.
  set(known_sheets
    qw7655c.2up.mixed:pclxl qw7655c.2up.mixed:pcl5e qw7655c.2up.mixed:pdf rx2065.2up.mixed:pclxl
    rx2065.2up.mixed:pcl5e qw7655c.4up.mixed:pclxl rx2065.4up.mixed:pclxl qw7655c.9up.mixed:pclxl
    rx2065.9up.mixed:pclxl
    qw7655c.2up.overhang:pclxl qw7655c.2up.overhang:pcl5c qw7655c.2up.overhang:pcl5e qw7655c.2up.overhang:pdf
    qw7655c.4up.overhang:pclxl qw7655c.4up.overhang:pcl5c qw7655c.4up.overhang:pcl5e qw7655c.4up.overhang:pdf
    qw7655c.9up.overhang:pclxl qw7655c.9up.overhang:pcl5c qw7655c.9up.overhang:pcl5e qw7655c.9up.overhang:pdf
    rx2065.2up.overhang:pclxl rx2065.2up.overhang:pcl5e rx2065.4up.overhang:pclxl rx2065.4up.overhang:pcl5e
    rx2065.9up.overhang:pclxl rx2065.9up.overhang:pcl5e
    qw7655c.scale25.overhang:pclxl qw7655c.scale25.overhang:pdf
    qw7655c.booklet.mixed:pclxl qw7655c.booklet.mixed:pcl5c qw7655c.booklet.mixed:pcl5e
    qw7655c.booklet.overhang:pclxl qw7655c.booklet.overhang:pcl5c qw7655c.booklet.overhang:pcl5e
    qw7655c.poster2x2.mixed:pclxl rx2065.poster2x2.mixed:pclxl
    qw7655c.poster2x2.overhang:pclxl qw7655c.poster2x2.overhang:pcl5c qw7655c.poster2x2.overhang:pcl5e
    qw7655c.poster2x2.overhang:pdf rx2065.poster2x2.overhang:pclxl rx2065.poster2x2.overhang:pcl5e
    qw7655c.reverse.mixed:pclxl qw7655c.reverse.mixed:pcl5c qw7655c.reverse.mixed:pcl5e qw7655c.reverse.mixed:pdf
    qw7655c.reverse.overhang:pclxl qw7655c.reverse.overhang:pcl5c qw7655c.reverse.overhang:pcl5e
    qw7655c.reverse.overhang:pdf rx2065.reverse.mixed:pclxl rx2065.reverse.mixed:pcl5e rx2065.reverse.overhang:pclxl
    rx2065.reverse.overhang:pcl5e
    qw7655c.scale200.overhang:pcl5c qw7655c.scale200.overhang:pcl5e rx2065.scale200.overhang:pcl5e
    qw7655c.watermark.overhang:pcl5c qw7655c.watermark.overhang:pcl5e rx2065.watermark.overhang:pcl5e)
  foreach(i RANGE 1)
    list(GET printers ${i} printer)
    list(GET tags ${i} tag)
    list(GET printer_langs ${i} langs)
    list(GET printer_grey ${i} grey)
    list(GET printer_skip ${i} skip)
    foreach(doc IN LISTS samples corpus)
      get_filename_component(b ${doc} NAME_WE)
      string(REPLACE "|" ";" skipped "${skip}")
      if(b IN_LIST skipped)
        continue()
      endif()
      get_filename_component(dir ${doc} DIRECTORY)
      get_filename_component(kind ${dir} NAME)
      string(REPLACE "," ";" each "${langs}")
      set(faults "")
      foreach(lang IN LISTS each)
        if("${tag}.${b}:${lang}" IN_LIST known)
          list(APPEND faults ${lang})
        endif()
      endforeach()
      if(b IN_LIST long)
        foreach(lang IN LISTS each)
          set(fault "")
          if(lang IN_LIST faults)
            set(fault --known ${lang})
          endif()
          if(DEFINED parts_${b})
            foreach(part IN LISTS parts_${b})
              qv_pagecheck_test(${tag}.${kind}.${b}.${lang}.${part} "${printer}" ${lang} ${grey} ${fault} --pages ${part}
                                ${doc})
            endforeach()
          else()
            qv_pagecheck_test(${tag}.${kind}.${b}.${lang} "${printer}" ${lang} ${grey} ${fault} ${doc})
          endif()
        endforeach()
      else()
        set(fault "")
        if(faults)
          string(REPLACE ";" "," faults "${faults}")
          set(fault --known ${faults})
        endif()
        qv_pagecheck_test(${tag}.${kind}.${b} "${printer}" ${langs} ${grey} ${fault} ${doc})
      endif()
    endforeach()
    # Sheets of the layouts, compared with the reference sheets: NAME|ID VALUE...|DOCUMENTS, the
    # settings as jwpdctl sets them, the documents of data/corpus (DOC:A-B: its pages A to B
    # alone). The layouts that keep one page a sheet, and the poster's five sheets a page, take
    # the first pages of the mixed document, which have both orientations and four sizes; the
    # booklet, which the mixed sizes of both documents keep from imposing, an A4 report too.
    foreach(layout "2up|20 2 0 0|mixed overhang" "4up|20 4 1 8|mixed overhang" "9up|20 9 0 4|mixed overhang"
                   "booklet|23 1|mixed overhang report50:1-8" "poster2x2|25 0x20002 3 2 0|mixed:1-2 overhang:1-2"
                   "scale25|21 25|mixed:1-4 overhang" "scale200|21 200|mixed:1-4 overhang"
                   "reverse|63 1 0 1|mixed:1-4 overhang" "watermark|110 1 0 0 2037411651|mixed:1-4 overhang")
      string(REPLACE "|" ";" layout "${layout}")
      list(GET layout 0 what)
      list(GET layout 1 setting)
      list(GET layout 2 layout_docs)
      # The settings refuse booklet on RX2065 (not available), although its model has the
      # printer-side booklet; the PDF module imposes no booklet, and the settings refuse one
      # while PDF is the language (pagecheck sets it before the language is chosen).
      set(sheet_langs ${langs})
      if(what STREQUAL booklet)
        if(tag STREQUAL rx2065)
          continue()
        endif()
        string(REPLACE ",pdf" "" sheet_langs "${langs}")
      endif()
      string(REPLACE " " ";" layout_docs "${layout_docs}")
      foreach(entry IN LISTS layout_docs)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 doc)
        set(part "")
        if(entry MATCHES ";")
          list(GET entry 1 pages)
          set(part --pages ${pages})
        endif()
        set(fault "")
        set(faults "")
        string(REPLACE "," ";" each "${sheet_langs}")
        foreach(lang IN LISTS each)
          if("${tag}.${what}.${doc}:${lang}" IN_LIST known_sheets)
            list(APPEND faults ${lang})
          endif()
        endforeach()
        if(faults)
          string(REPLACE ";" "," faults "${faults}")
          set(fault --known ${faults})
        endif()
        qv_pagecheck_test(${tag}.sheet.${what}.${doc} "${printer}" ${sheet_langs} ${grey} ${fault} ${part} --set "${setting}"
                          ${CMAKE_SOURCE_DIR}/data/corpus/${doc}.qvd)
      endforeach()
    endforeach()
  endforeach()

  # Documents nobody wrote: qvdocgen's documents of a fixed set of seeds (one page each, every
  # command of the format several times over them), on both printers in each of their languages
  # and on the sheets of two layouts.
  if(NOT TARGET qvdocgen)
    return()
  endif()
  set(seeds "8 10 14 15 17 24 25 37 38 46 49 55 59 63 84 85")
  qv_docgen_test(qw7655c.generated "QW 7655C MFP" pclxl,pcl5c,pcl5e,pdf "${seeds}" "")
  qv_docgen_test(rx2065.generated RX2065 pclxl,pcl5e "${seeds}" "" --grey)
  foreach(layout "2up|20 2 0 0|15 24 25" "poster2x2|25 0x20002 3 2 0|15 25")
    string(REPLACE "|" ";" layout "${layout}")
    list(GET layout 0 what)
    list(GET layout 1 setting)
    list(GET layout 2 some)
    qv_docgen_test(qw7655c.generated.${what} "QW 7655C MFP" pclxl,pcl5c,pcl5e,pdf "${some}" "" --set "${setting}")
    qv_docgen_test(rx2065.generated.${what} RX2065 pclxl,pcl5e "${some}" "" --grey --set "${setting}")
  endforeach()
  # Seeds whose pages showed a fault not mended yet, in the languages it shows in: each stays
  # KNOWN until its fault is mended, and then passes. The colour printer's seeds are made with
  # A3 pages among the papers (--a3), RX2065's without.
  # - 43: PCL XL: text of 8 pixels in Nimbus Mono PS at an escapement of -29.8 degrees downloads
  #   characters of no size, which the reader refuses (error -967), losing the rest of the job;
  # - 60: PCL XL: a DSTINVERT fillrect while the brush in effect is null inverts nothing (the
  #   module draws the rectangle with the null brush source);
  # - 39: a wide dotted pen with flat caps along Beziers (PCL XL 1.3 %, every language): its dots
  #   get round ends;
  # - 16: PCL5c and PCL5e move a picture that begins left of or above the page onto it;
  # - 1: PCL5c paints a picture brush through a clip of several rectangles wrongly;
  # - 8: the PDF puts a landscape user size on an upright sheet, cutting its right side off;
  # - 12: the PDF of a path of one point stroked does not read (qpdf: parse error in the page's
  #   content);
  # - RX2065 23: PCL5e fills a path that leaves the page at its top wrongly;
  # - RX2065 45: PCL XL prints a JPEG on the monochrome printer in other greys.
  foreach(case "43|pclxl" "60|pclxl" "39|pclxl" "16|pcl5c,pcl5e" "1|pcl5c" "8|pdf" "12|pdf")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 seed)
    list(GET case 1 faulty)
    qv_docgen_test(qw7655c.generated.seed${seed} "QW 7655C MFP" ${faulty} "${seed}" "--a3" --known ${faulty})
  endforeach()
  foreach(case "23|pcl5e" "45|pclxl")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 seed)
    list(GET case 1 faulty)
    qv_docgen_test(rx2065.generated.seed${seed} RX2065 ${faulty} "${seed}" "" --grey --known ${faulty})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_pagecheck_tests)

# Turns one page of the manual from Markdown into HTML with cmark: the page's links to other pages
# (`logon.md#ssh`) become links to their HTML files, and the page gets its title, the style sheet and
# a link back to the contents. Called as a script: cmake -DCMARK=... -DIN=page.md -DOUT=page.html -P.
execute_process(COMMAND ${CMARK} --unsafe ${IN} OUTPUT_VARIABLE body RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmark failed on ${IN}")
endif()
string(REGEX REPLACE "href=\"([A-Za-z0-9_-]+)\\.md#" "href=\"\\1.html#" body "${body}")
string(REGEX REPLACE "href=\"([A-Za-z0-9_-]+)\\.md\"" "href=\"\\1.html\"" body "${body}")
set(title "Brindlewick manual")
if(body MATCHES "<h1>([^<]*)</h1>")
    set(title "${CMAKE_MATCH_1} - Brindlewick")
endif()
get_filename_component(name ${IN} NAME_WE)
set(nav "<nav><a href=\"index.html\">Contents</a></nav>\n")
if(name STREQUAL "index")
    set(nav "")
endif()
file(WRITE ${OUT} "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>${title}</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n${nav}${body}</body>\n</html>\n")

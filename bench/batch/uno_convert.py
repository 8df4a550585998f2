#!/usr/bin/env python3
"""Converts documents to PDF in a LibreOffice that is already running and
listening on a Unix socket, the way the usual conversion servers drive it:
connect over UNO, then load each document hidden, export it to PDF and close
it. Prints the seconds the conversions took (the connection excluded).

    uno_convert.py SOCKET_NAME OUT_DIR DOCUMENT...

SOCKET_NAME is the name given to soffice's
--accept="pipe,name=SOCKET_NAME;urp;"."""
import os
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(name, seconds=60):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + seconds
    while True:
        try:
            return resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % name)
        except Exception:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def main():
    name, out_dir, documents = sys.argv[1], sys.argv[2], sys.argv[3:]
    context = connect(name)
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    start = time.monotonic()
    for document in documents:
        loaded = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(document)), "_blank", 0,
            (prop("Hidden", True), prop("ReadOnly", True)))
        base = os.path.splitext(os.path.basename(document))[0]
        pdf = os.path.abspath(os.path.join(out_dir, base + ".pdf"))
        loaded.storeToURL(uno.systemPathToFileUrl(pdf),
                          (prop("FilterName", _filter(document)),))
        loaded.close(True)
    print("%.3f" % (time.monotonic() - start))


def _filter(document):
    extension = os.path.splitext(document)[1].lower()
    if extension in (".xls", ".xlsx", ".ods", ".csv"):
        return "calc_pdf_Export"
    if extension in (".ppt", ".pptx", ".odp"):
        return "impress_pdf_Export"
    if extension in (".vsd", ".vsdx", ".odg"):
        return "draw_pdf_Export"
    return "writer_pdf_Export"


if __name__ == "__main__":
    main()

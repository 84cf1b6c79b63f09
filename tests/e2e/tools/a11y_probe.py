#!/usr/bin/python3
"""What a screen reader sees of a running tormel, through at-spi.

  a11y_probe.py boxes PID            the two boxes: role, name, description, text, caret,
                                     and the screen extents of the caret's neighbours (JSON)
  a11y_probe.py link PID             the about box's link: role, name, focusable (JSON)
  a11y_probe.py listen PID SECONDS READY OUT
                                     writes text-changed events of the program's boxes to OUT,
                                     one JSON object a line, touching READY once listening
"""
import json
import sys

import pyatspi
from gi.repository import GLib


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    raise SystemExit(f"no accessible application with pid {pid}")


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for child in node:
        yield from descendants(child, depth + 1)


def boxes(pid):
    found = []
    for node in descendants(application(pid)):
        # The boxes; the find bar's one-line field is text too.
        if node.getRole() == pyatspi.ROLE_TEXT and node.getState().contains(pyatspi.STATE_MULTI_LINE):
            text = node.queryText()
            caret = text.caretOffset
            extents = {}
            for offset in (caret - 2, caret - 1):
                if offset >= 0:
                    extents[offset] = list(text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))
            found.append({
                "name": node.name,
                "description": node.description,
                "role": node.getRoleName(),
                "text": text.getText(0, -1),
                "count": text.characterCount,
                "caret": caret,
                "extents": extents,
            })
    return found


def link(pid):
    for node in descendants(application(pid)):
        if node.getRole() == pyatspi.ROLE_LINK:
            states = node.getState()
            return {"role": node.getRoleName(), "name": node.name,
                    "focusable": states.contains(pyatspi.STATE_FOCUSABLE)}
    return None


def listen(pid, seconds, ready, out):
    events = []

    def heard(event):
        try:
            if event.source.get_process_id() != pid:
                return
            events.append({"type": event.type, "box": event.source.name, "start": event.detail1,
                           "length": event.detail2, "text": str(event.any_data)})
        except Exception as error:  # a source gone while the event travelled
            events.append({"type": event.type, "error": str(error)})

    pyatspi.Registry.registerEventListener(heard, "object:text-changed")
    GLib.timeout_add(200, lambda: open(ready, "w").close() and False)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    with open(out, "w", encoding="utf-8") as file:
        for event in events:
            file.write(json.dumps(event, ensure_ascii=False) + "\n")


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    if command == "boxes":
        print(json.dumps(boxes(pid), ensure_ascii=False))
    elif command == "link":
        print(json.dumps(link(pid), ensure_ascii=False))
    elif command == "listen":
        listen(pid, float(sys.argv[3]), sys.argv[4], sys.argv[5])
    else:
        raise SystemExit(__doc__)


main()

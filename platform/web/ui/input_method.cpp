#include "input_method.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <string>

namespace {

bool takesText(const QWidget* widget) {
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// clang-format off
EM_JS(void, veltrix_ime_set_up, (), {
    const canvas = (Module.qtContainerElements || [])[0];
    if (!canvas)
        return;
    /* Not drawn, yet laid out: a browser edits only an element that has a place on the page. */
    const text = document.createElement("textarea");
    text.id = "veltrix-text-input";
    text.setAttribute("autocomplete", "off");
    text.setAttribute("autocorrect", "off");
    text.setAttribute("autocapitalize", "off");
    text.setAttribute("spellcheck", "false");
    text.setAttribute("aria-hidden", "true");
    text.setAttribute("tabindex", "-1");
    text.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; " +
        "opacity: 0; border: 0; padding: 0; margin: 0; resize: none; overflow: hidden; " +
        "pointer-events: none; font-size: 16px";
    document.body.appendChild(text);
    Module.veltrixTextInput = text;
    Module.veltrixTextWanted = false;
    const send = (name, data, extra) => {
        Module.veltrixTextData = data;
        Module["_veltrix_ime_" + name](extra);
    };
    /* Keys go to Qt, which takes them on the canvas, and are not typed here too; the keys of
       the clipboard go on to the browser, whose clipboard events Qt takes. The keys of an
       input method (229) come back as its text. */
    const forward = (event) => {
        if (event.isComposing || event.keyCode === 229)
            return;
        canvas.dispatchEvent(new KeyboardEvent(event.type, {
            key: event.key, code: event.code, location: event.location, repeat: event.repeat,
            ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
            metaKey: event.metaKey, bubbles: true, cancelable: true }));
        const clipboard = (event.ctrlKey || event.metaKey) && "cvx".includes(event.key.toLowerCase());
        if (!clipboard)
            event.preventDefault();
    };
    text.addEventListener("keydown", forward);
    text.addEventListener("keyup", forward);
    let composing = false;
    text.addEventListener("compositionstart", () => { composing = true; });
    text.addEventListener("compositionupdate", (event) => send("preedit", event.data || "", 0));
    text.addEventListener("compositionend", (event) => {
        composing = false;
        send("commit", event.data || "", 0);
        text.value = "";
    });
    text.addEventListener("beforeinput", (event) => {
        if (composing || event.isComposing)
            return;
        const type = event.inputType;
        if (type === "insertText" || type === "insertReplacementText")
            send("commit", event.data || (event.dataTransfer ? event.dataTransfer.getData("text/plain") : ""), 0);
        else if (type === "deleteContentBackward")
            send("commit", "", 1);
        else if (type === "insertLineBreak" || type === "insertParagraph")
            _veltrix_ime_enter();
        event.preventDefault(); /* a paste among them: Qt takes the clipboard's event */
    });
    /* A press on the canvas moves the browser's focus to it; the field keeps Qt's. */
    text.addEventListener("blur", () => setTimeout(() => {
        if (Module.veltrixTextWanted && document.activeElement !== text &&
            (document.activeElement === canvas || document.activeElement === document.body))
            text.focus({ preventScroll: true });
    }, 0));
});
EM_JS(void, veltrix_ime_want_text, (int wanted), {
    const text = Module.veltrixTextInput;
    if (!text)
        return;
    Module.veltrixTextWanted = wanted !== 0;
    if (wanted) {
        text.value = "";
        text.focus({ preventScroll: true });
    } else if (document.activeElement === text) {
        (Module.qtContainerElements || [])[0].focus({ preventScroll: true });
    }
});
// The text of the event being handled.
EM_JS(int, veltrix_ime_data_size, (), { return lengthBytesUTF8(Module.veltrixTextData); });
EM_JS(void, veltrix_ime_data, (char* buffer, int size),
      { stringToUTF8(Module.veltrixTextData, buffer, size); });
// clang-format on

QString eventText() {
    std::string text(static_cast<std::size_t>(veltrix_ime_data_size()) + 1, '\0');
    veltrix_ime_data(text.data(), static_cast<int>(text.size()));
    return QString::fromUtf8(text.c_str());
}

QWidget* textField() {
    QWidget* focus = QApplication::focusWidget();
    return takesText(focus) ? focus : nullptr;
}

} // namespace

// Composed text not yet final, shown in the field as it is being composed.
extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_ime_preedit(int) {
    if (QWidget* field = textField()) {
        const QString preedit = eventText();
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        QInputMethodEvent event(
            preedit, {{QInputMethodEvent::TextFormat, 0, int(preedit.size()), underlined},
                      {QInputMethodEvent::Cursor, int(preedit.size()), 1, {}}});
        QCoreApplication::sendEvent(field, &event);
    }
}

// Final text, replacing `deleteBefore` characters before the cursor.
extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_ime_commit(int deleteBefore) {
    if (QWidget* field = textField()) {
        QInputMethodEvent event;
        event.setCommitString(eventText(), -deleteBefore, deleteBefore);
        QCoreApplication::sendEvent(field, &event);
    }
}

// An on-screen keyboard's Enter, which comes as text rather than as a key.
extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_ime_enter() {
    if (QWidget* field = textField()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
    }
}

void takeInputMethodText() {
    veltrix_ime_set_up();
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     [](QWidget*, QWidget* now) { veltrix_ime_want_text(takesText(now) ? 1 : 0); });
}

// A stand-in for the browser's save dialog (showSaveFilePicker), defined before the page's
// own scripts run: it answers with a file of the site's private storage
// (navigator.storage.getDirectory), named as the page proposes or as the test says. The test
// reads and drives it as fakePicker.
(() => {
    const picker = {
        asked: [], // the names proposed, one per dialog
        answer: null, // the name chosen; null: the proposed one; '': the dialog is cancelled
        refuseWrite: '', // when set, writing the file fails with this reason
        // The file's bytes, one character per byte.
        async read(name) {
            const folder = await navigator.storage.getDirectory();
            const file = await (await folder.getFileHandle(name)).getFile();
            return String.fromCharCode(...new Uint8Array(await file.arrayBuffer()));
        },
    };
    globalThis.fakePicker = picker;
    globalThis.showSaveFilePicker = async (options = {}) => {
        picker.asked.push(options.suggestedName);
        const name = picker.answer === null ? options.suggestedName : picker.answer;
        if (!name)
            throw new DOMException('The user aborted a request.', 'AbortError');
        const folder = await navigator.storage.getDirectory();
        const handle = await folder.getFileHandle(name, { create: true });
        if (picker.refuseWrite)
            handle.createWritable = async () => {
                throw new DOMException(picker.refuseWrite, 'NotAllowedError');
            };
        return handle;
    };
})();

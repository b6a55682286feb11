// The clipboard's text as the windows read it on Windows, from an owner that answers as Qt's
// own data object does: the request for global memory fails (the clipboard was held by
// another program for a moment), and the request for a stream is answered in global memory
// all the same. Taken for a stream, that memory crashed the reading program.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

namespace {

const wchar_t Text[] = L"0x2800  A = A + 1";

class GlobalForAStream : public IDataObject {
public:
    int requests = 0;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IDataObject) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    // Owned by the test, which outlives the clipboard's hold on it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format->cfFormat != CF_UNICODETEXT)
            return DV_E_FORMATETC;
        ++requests;
        if (format->tymed & TYMED_HGLOBAL)
            return CLIPBRD_E_CANT_OPEN;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof Text);
        memcpy(GlobalLock(memory), Text, sizeof Text);
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_UNICODETEXT ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1,
                       TYMED_HGLOBAL | TYMED_ISTREAM};
        return SHCreateStdEnumFmtEtc(1, &text, formats);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

} // namespace

class TestWindowsClipboard : public QObject {
    Q_OBJECT

private slots:
    void textAnsweredInAnotherMediumIsRead() {
        QGuiApplication::clipboard(); // Qt's clipboard, and with it OLE, stands
        GlobalForAStream owner;
        QCOMPARE(OleSetClipboard(&owner), S_OK);
        const QString text = QGuiApplication::clipboard()->text();
        OleSetClipboard(nullptr);
        QVERIFY(owner.requests >= 2); // both media were asked for
        QCOMPARE(text, QString::fromWCharArray(Text));
    }
};

QTEST_MAIN(TestWindowsClipboard)
#include "test_windows_clipboard.moc"

// The page-side half of the browser build (src/platform/web/WebPlatform.cpp),
// run before the game starts. The page itself (index.html) only shows it.
Module.curbside = (function () {
  // Saved progress lives in IndexedDB; the game sees it as a folder.
  var saveDir = '/data/curbside';
  var copying = false, again = false;
  var api = {
    saveDir: saveDir,
    // Copies the save folder to IndexedDB; calls during a copy fold into one more.
    persistSaves: function () {
      if (copying) { again = true; return; }
      copying = true;
      FS.syncfs(false, function (err) {
        copying = false;
        if (err) console.warn('curbside: progress could not be stored in this browser: ' + err);
        if (again) { again = false; api.persistSaves(); return; }
        if (Module.onSaved) Module.onSaved(!err);
      });
    },
    // True while a copy to IndexedDB is under way or waiting.
    saving: function () { return copying || again; },
    openUrl: function (url) {
      var w = window.open(url, '_blank');
      if (!w) return false;  // a pop-up blocker said no
      w.opener = null;       // the new tab cannot reach back into the game's page
      return true;
    },
    runEnded: function (reportPath) {
      var report = null;
      if (reportPath) {
        try { report = FS.readFile(reportPath, { encoding: 'utf8' }); } catch (e) { report = null; }
      }
      if (Module.onRunEnded) Module.onRunEnded(report);
    },
  };
  return api;
})();

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.push(function () {
  ENV.CURBSIDE_ASSETS = '/assets';
  ENV.XDG_DATA_HOME = '/data';
  FS.mkdirTree(Module.curbside.saveDir);
  FS.mount(IDBFS, {}, Module.curbside.saveDir);
  // The game starts once the saved progress has been read back.
  addRunDependency('curbside-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('curbside: no saved progress in this browser (' + err + '); playing without keeping it');
    removeRunDependency('curbside-saves');
  });
});

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>X-ray absorption / Fluorescence simulation</source>
        <translation>X線吸収 / 蛍光 シミュレーション</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>物質</translation>
    </message>
    <message>
        <source>mut Calculation</source>
        <translation>μt 計算</translation>
    </message>
    <message>
        <source>Check mu/mut for F-XAFS</source>
        <translation>蛍光XAFS の為のμ/μt のチェック</translation>
    </message>
    <message>
        <source>Fluorescence Calculation</source>
        <translation>蛍光スペクトル</translation>
    </message>
    <message>
        <source>Calculated Spectra</source>
        <translation>計算スペクトル</translation>
    </message>
    <message>
        <source>Compositions</source>
        <translation>組成</translation>
    </message>
    <message>
        <source>Weights</source>
        <translation>重量</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>対象物質</translation>
    </message>
    <message>
        <source>Binder</source>
        <translation>希釈物質</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>基板物質</translation>
    </message>
    <message>
        <source>Secondary fluorescence</source>
        <translation>二次蛍光</translation>
    </message>
    <message>
        <source>Film on base (for F-XAFS)</source>
        <translation>基板上の薄膜(蛍光スペクトル)</translation>
    </message>
    <message>
        <source>Target [mg]</source>
        <translation>対象物質 [mg]</translation>
    </message>
    <message>
        <source>Binder [mg]</source>
        <translation>希釈物質 [mg]</translation>
    </message>
    <message>
        <source>Base [mg]</source>
        <translation>基板物質 [mg]</translation>
    </message>
    <message>
        <source>Total [mg]</source>
        <translation>合計 [mg]</translation>
    </message>
    <message>
        <source>Cyrinder Size</source>
        <translation>錠剤サイズ</translation>
    </message>
    <message>
        <source>Dia. [mm]</source>
        <translation>直径[mm]</translation>
    </message>
    <message>
        <source>Vol. [mm3]</source>
        <translation>体積[mm3]</translation>
    </message>
    <message>
        <source>Target Ratio</source>
        <translation>対象物質の比</translation>
    </message>
    <message>
        <source>Density [g/cm3]</source>
        <translation>密度 [g/cm3]</translation>
    </message>
    <message>
        <source>[mm]</source>
        <translation>[mm]</translation>
    </message>
    <message>
        <source>d-mut / mut</source>
        <translation>Δμt / μt</translation>
    </message>
    <message>
        <source>d-mu t </source>
        <translation>Δμt</translation>
    </message>
    <message>
        <source>   mu(+)t</source>
        <translation>   μ(+)t</translation>
    </message>
    <message>
        <source>   Trans.</source>
        <translation>   透過率</translation>
    </message>
    <message>
        <source>Calc. Point</source>
        <translation>吸収計算点</translation>
    </message>
    <message>
        <source>    Calc. Point [keV]</source>
        <translation>    吸収計算点 [keV]</translation>
    </message>
    <message>
        <source>   Element</source>
        <translation>元素</translation>
    </message>
    <message>
        <source>   Abs. Edge</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>試料の状態:</translation>
    </message>
    <message>
        <source>Thin</source>
        <translation>薄膜</translation>
    </message>
    <message>
        <source>Thick and Dilute</source>
        <translation>厚く希薄</translation>
    </message>
    <message>
        <source>Exp. Conditions</source>
        <translation>測定条件</translation>
    </message>
    <message>
        <source>   Ext.Eng.[keV]</source>
        <translation>励起E[keV]</translation>
    </message>
    <message>
        <source>  Distance[cm]</source>
        <translation>   距離[cm]</translation>
    </message>
    <message>
        <source>  Det. Rad.[cm]</source>
        <translation>   検出器半径[cm]</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Normally 0.5.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;通常0.5[cm]&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Env. / Filters</source>
        <translation>環境/フィルタ</translation>
    </message>
    <message>
        <source>Composition</source>
        <translation>組成</translation>
    </message>
    <message>
        <source>Thick. [mm]</source>
        <translation>厚さ [mm]</translation>
    </message>
    <message>
        <source>Dens.[g/cm3]</source>
        <translation>密度[g/cm3]</translation>
    </message>
    <message>
        <source>Air</source>
        <translation>空気</translation>
    </message>
    <message>
        <source>Filter 1</source>
        <translation>フィルタ 1</translation>
    </message>
    <message>
        <source>Filter 2</source>
        <translation>フィルタ 2</translation>
    </message>
    <message>
        <source>Conditions on Numerical Calculation</source>
        <translation>絶対値計算の為の条件</translation>
    </message>
    <message>
        <source>I0[photons/sec]</source>
        <translation>I0強度[光子/秒]</translation>
    </message>
    <message>
        <source>MCA Ch[keV]</source>
        <translation>MCA Ch [keV]</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;It should be usually set at 0.01.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;通常 0.01[keV]&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Det. Res.(FWHM)[keV]</source>
        <translation>検出器分解能(FWHM) [keV]</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;It should be usually set at about 0.3.&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;通常 0.3[keV]程度&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Int.</source>
        <translation>強度</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>ピーク</translation>
    </message>
    <message>
        <source>Integ.</source>
        <translation>積分</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Peak intensity in the display roughly shows actual integrated intensity.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>グラフのピーク強度が実際に観測される積分強度に大まかに対応します。</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Integrated intensity in a region on the display is corresponded to the correct integrated intensity.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;グラフの上での積分強度が実際の積分強度に対応します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Es</source>
        <translation>始点</translation>
    </message>
    <message>
        <source>  Ee</source>
        <translation>終点</translation>
    </message>
    <message>
        <source>Save Spectrum</source>
        <translation>スペクトル保存</translation>
    </message>
    <message>
        <source>Fluo. Int. : %1 (at %2 [keV])</source>
        <translation>蛍光強度 : %1 (at %2 [keV])</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <source>Open Sample...</source>
        <translation>試料ファイルを開く...</translation>
    </message>
    <message>
        <source>Save Sample...</source>
        <translation>試料ファイルを保存...</translation>
    </message>
    <message>
        <source>Recent Samples</source>
        <translation>最近使った試料ファイル</translation>
    </message>
    <message>
        <source>Open Sample</source>
        <translation>試料ファイルを開く</translation>
    </message>
    <message>
        <source>Save Sample</source>
        <translation>試料ファイルを保存</translation>
    </message>
    <message>
        <source>Norvex samples (*.norvex)</source>
        <translation>Norvex 試料ファイル (*.norvex)</translation>
    </message>
    <message>
        <source>Any files (*)</source>
        <translation>全てのファイル (*)</translation>
    </message>
    <message>
        <source>Cannot open the sample: %1</source>
        <translation>試料ファイルを開けません: %1</translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>%1 を開きました</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>%1 is in use by another program: the density is kept for this sample and added to the table once it is free</source>
        <translation>%1 は他のプログラムが使用中です: 密度はこの試料に使い、ファイルが空いたら表に追加します</translation>
    </message>
    <message>
        <source>Nothing saved: the energy range is empty</source>
        <translation>保存していません: エネルギー範囲が空です</translation>
    </message>
    <message>
        <source>Incidence φ [deg]</source>
        <translation>入射角 φ [deg]</translation>
    </message>
    <message>
        <source>Exit θ [deg]</source>
        <translation>出射角 θ [deg]</translation>
    </message>
    <message>
        <source>Thin: no correction needed</source>
        <translation>薄い試料: 補正不要</translation>
    </message>
    <message>
        <source>Thick and dilute: no correction needed</source>
        <translation>厚く希薄: 補正不要</translation>
    </message>
    <message>
        <source>Damped by %1 %: dilute or thin the sample</source>
        <translation>振幅が %1 % 減衰: 試料を希釈するか薄くしてください</translation>
    </message>
    <message>
        <source>Amplitude factor of the EXAFS oscillations: %1 (1: undistorted)</source>
        <translation>EXAFS 振動の振幅因子: %1 (1: 歪みなし)</translation>
    </message>
    <message>
        <source>0.95 or more with any amount of target</source>
        <translation>対象物質の量によらず 0.95 以上</translation>
    </message>
    <message>
        <source>0.95 or more up to %1 mol % of target (%2 mg in this tablet)</source>
        <translation>対象物質 %1 mol% (この錠剤で %2 mg) まで 0.95 以上</translation>
    </message>
    <message>
        <source>0.95 or more up to %1 mg of target</source>
        <translation>対象物質 %1 mg まで 0.95 以上</translation>
    </message>
    <message>
        <source>E = %1 keV (edge + 50 eV), E_f = %2 keV (%3 %4)</source>
        <translation>E = %1 keV (吸収端 + 50 eV), E_f = %2 keV (%3 %4)</translation>
    </message>
    <message>
        <source>Calc. point: no edge of %1</source>
        <translation>吸収計算点: %1 の吸収端ではありません</translation>
    </message>
    <message>
        <source>Calc. point: outside the plot</source>
        <translation>吸収計算点: 表示範囲の外です</translation>
    </message>
    <message>
        <source>No fluorescence line at %1 %2</source>
        <translation>%1 %2 吸収端に蛍光線がありません</translation>
    </message>
    <message>
        <source>Not a number: %1</source>
        <translation>数値ではありません: %1</translation>
    </message>
    <message>
        <source>Enter a binder formula first</source>
        <translation>先に希釈物質の組成を入力してください</translation>
    </message>
    <message>
        <source>Cannot add the density to %1: %2</source>
        <translation>%1 に密度を追加できません: %2</translation>
    </message>
    <message>
        <source>No density known for %1: type one</source>
        <translation>%1 の密度が不明です: 入力してください</translation>
    </message>
    <message>
        <source>Without it the thickness and the volume are not known; the rest follows from the weights</source>
        <translation>密度がないと厚さと体積は不明です。それ以外は重量から求まります</translation>
    </message>
    <message>
        <source>Density of the element, from xraylib</source>
        <translation>元素の密度 (xraylib)</translation>
    </message>
    <message>
        <source>Density last recorded for %1 in %2</source>
        <translation>%2 に最後に記録された %1 の密度</translation>
    </message>
    <message>
        <source>Density last recorded for %1 in %2, of %3</source>
        <translation>%2 に最後に記録された %1（%3）の密度</translation>
    </message>
    <message>
        <source>Sample thickness</source>
        <translation>試料膜厚</translation>
    </message>
    <message>
        <source>Film thickness</source>
        <translation>薄膜の膜厚</translation>
    </message>
    <message>
        <source>Base [mm]</source>
        <translation>基板厚 [mm]</translation>
    </message>
    <message>
        <source>Thickness of the base under the film</source>
        <translation>薄膜の下の基板の厚さ</translation>
    </message>
    <message>
        <source>Share of the target in the total weight of target and binder</source>
        <translation>全重量(ターゲットとバインダ)に占めるターゲット重量の割合</translation>
    </message>
    <message>
        <source>Change of the absorption from just below to just above the energy set as "Center"</source>
        <translation>"Center"に指定したエネルギーの直前、直後での吸収係数の変化</translation>
    </message>
    <message>
        <source>Absorption difference calculated for the given material, thickness and energy</source>
        <translation>指定した物質、膜厚、エネルギーで計算した吸収係数差</translation>
    </message>
    <message>
        <source>Enter the wanted Δμt (usually about 1)</source>
        <translation>目標とするΔμtの値を入力(一般的には1程度)</translation>
    </message>
    <message>
        <source>Linear absorption just above the energy set as "Center".</source>
        <translation>"Center"に指定したエネルギー直後の線吸収係数。</translation>
    </message>
    <message>
        <source>Absorption calculated for the given material, thickness and energy</source>
        <translation>指定した物質と膜厚エネルギーで計算される吸収係数</translation>
    </message>
    <message>
        <source>The wanted μt (usually about 3 to 4)</source>
        <translation>目標とするμtの値(一般的には3〜4程度)</translation>
    </message>
    <message>
        <source>Save Plot Image...</source>
        <translation>グラフを画像で保存...</translation>
    </message>
    <message>
        <source>Save Plot Image</source>
        <translation>グラフを画像で保存</translation>
    </message>
    <message>
        <source>Images (*.png *.svg *.pdf)</source>
        <translation>画像 (*.png *.svg *.pdf)</translation>
    </message>
    <message>
        <source>Image size</source>
        <translation>画像サイズ</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>サイズ:</translation>
    </message>
    <message>
        <source>Plot size (%1 x %2)</source>
        <translation>グラフの大きさ (%1 x %2)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Copy Plot</source>
        <translation>グラフをコピー</translation>
    </message>
    <message>
        <source>Plot copied</source>
        <translation>グラフをコピーしました</translation>
    </message>
    <message>
        <source>Export Data (CSV)...</source>
        <translation>データを書き出す (CSV)...</translation>
    </message>
    <message>
        <source>Export Data (CSV)</source>
        <translation>データを書き出す (CSV)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>Unknown image type: %1 (use .png, .svg or .pdf)</source>
        <translation>画像の種類が分かりません: %1 (.png, .svg, .pdf のいずれか)</translation>
    </message>
    <message>
        <source>Energy [keV]</source>
        <translation>エネルギー [keV]</translation>
    </message>
    <message>
        <source>Intensity [photons/s]</source>
        <translation>強度 [光子/秒]</translation>
    </message>
    <message>
        <source>Counts/channel/s</source>
        <translation>カウント/チャンネル/秒</translation>
    </message>
    <message>
        <source>Detector and scattering</source>
        <translation>検出器と散乱</translation>
    </message>
    <message>
        <source>Scatt. angle[deg]</source>
        <translation>散乱角[deg]</translation>
    </message>
    <message>
        <source>Polarisation</source>
        <translation>偏光度</translation>
    </message>
    <message>
        <source>Detector against the beam, in the plane of the beam&apos;s polarisation; &quot;auto&quot;: incidence + exit, the detector beyond the surface normal from the beam. Now %1 deg</source>
        <translation>ビームに対する検出器の角度（ビームの偏光面内）。&quot;auto&quot;: 入射角 + 出射角（検出器は表面法線を挟んでビームの反対側）。現在 %1 度</translation>
    </message>
    <message>
        <source>Against the sample surface; the fluorescence spectrum uses the same angles</source>
        <translation>試料表面に対する角度。蛍光スペクトルも同じ角度を用います</translation>
    </message>
    <message>
        <source>Dry air near sea level by weight (NIST)</source>
        <translation>海面付近の乾燥空気の重量組成（NIST）</translation>
    </message>
    <message>
        <source>g/cm3 of dry air at %1 K and %2 atm, the ion chambers&apos; temperature and pressure</source>
        <translation>乾燥空気の密度 [g/cm3]、%1 K・%2 atm（電離箱と同じ温度と圧力）</translation>
    </message>
    <message>
        <source>Degree of linear polarisation in the orbit plane: 0.95 at a synchrotron, 0 for an X-ray tube</source>
        <translation>軌道面内の直線偏光度: 放射光では 0.95、X線管では 0</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>結晶</translation>
    </message>
    <message>
        <source>Thick.[mm]</source>
        <translation>厚さ[mm]</translation>
    </message>
    <message>
        <source>Be window[um]</source>
        <translation>Be窓[um]</translation>
    </message>
    <message>
        <source>Noise FWHM[keV]</source>
        <translation>ノイズ FWHM[keV]</translation>
    </message>
    <message>
        <source>Electronic noise; used when Det. Res. is &quot;auto&quot;</source>
        <translation>回路ノイズ。Det. Res. が &quot;auto&quot; のときに使用</translation>
    </message>
    <message>
        <source>Peak FWHM in keV, or &quot;auto&quot; for the resolution from the crystal&apos;s Fano factor and the noise</source>
        <translation>ピークの半値幅 (keV)。&quot;auto&quot; で結晶のファノ因子とノイズから分解能を計算</translation>
    </message>
    <message>
        <source>Scatter</source>
        <translation>散乱</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>エスケープ</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 は既に存在します。
置き換えますか?</translation>
    </message>
    <message>
        <source>Tablet</source>
        <translation>錠剤</translation>
    </message>
    <message>
        <source>Amplitude %1: %2</source>
        <translation>振幅因子 %1: %2</translation>
    </message>
    <message>
        <source>Not the sample's value: press Enter to apply it</source>
        <translation>試料の値ではありません: Enter で適用します</translation>
    </message>
    <message>
        <source>Spectra (*.txt)</source>
        <translation>スペクトル (*.txt)</translation>
    </message>
    <message>
        <source>The sample has unsaved changes.
Do you want to save them?</source>
        <translation>試料に保存されていない変更があります。
保存しますか?</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Norvex</source>
        <translation>Norvex について(&amp;A)</translation>
    </message>
    <message>
        <source>About Norvex</source>
        <translation>Norvex について</translation>
    </message>
    <message>
        <source>Sample preparation for X-ray absorption measurements: tablets, films and fluorescence spectra.</source>
        <translation>X線吸収測定の試料調製: 錠剤、薄膜、蛍光スペクトル。</translation>
    </message>
    <message>
        <source>The xraylib release of the reference data is not recorded.</source>
        <translation>参照データの xraylib のバージョンは記録されていません。</translation>
    </message>
    <message>
        <source>Reference data generated from xraylib %1.</source>
        <translation>参照データは xraylib %1 から生成。</translation>
    </message>
    <message>
        <source>Built with Qt %1, running on Qt %2.</source>
        <translation>Qt %1 でビルド、Qt %2 で実行中。</translation>
    </message>
    <message>
        <source>Count rate</source>
        <translation>計数率</translation>
    </message>
    <message>
        <source>Dead time [us]</source>
        <translation>不感時間 [us]</translation>
    </message>
    <message>
        <source>Paralysable</source>
        <translation>麻痺型</translation>
    </message>
    <message>
        <source>Non-paralysable</source>
        <translation>非麻痺型</translation>
    </message>
    <message>
        <source>Paralysable: OCR = ICR exp(-ICR tau), as a digital pulse processor; non-paralysable: OCR = ICR / (1 + ICR tau)</source>
        <translation>麻痺型: OCR = ICR exp(-ICR tau)（デジタルパルス処理装置）、非麻痺型: OCR = ICR / (1 + ICR tau)</translation>
    </message>
    <message>
        <source>Dead-time limit [%]</source>
        <translation>不感時間の上限 [%]</translation>
    </message>
    <message>
        <source>Pile-up</source>
        <translation>パイルアップ</translation>
    </message>
    <message>
        <source>Sum peaks of two photons within the pile-up time, in Table 2</source>
        <translation>パイルアップ時間内に入った 2 個の光子のサムピーク（Table 2）</translation>
    </message>
    <message>
        <source>ICR [1/s]</source>
        <translation>ICR [1/s]</translation>
    </message>
    <message>
        <source>ROI rate [1/s]</source>
        <translation>ROI 計数率 [1/s]</translation>
    </message>
    <message>
        <source>OCR [1/s]</source>
        <translation>OCR [1/s]</translation>
    </message>
    <message>
        <source>Dead time [%]</source>
        <translation>不感時間 [%]</translation>
    </message>
    <message>
        <source>Filter contrast</source>
        <translation>フィルターのコントラスト</translation>
    </message>
    <message>
        <source>[mu(E0) - mu(line)] rho t of the advised filter, 1 to 6</source>
        <translation>推奨フィルターの [mu(E0) - mu(line)] rho t（1 から 6）</translation>
    </message>
    <message>
        <source>Use as filter 1</source>
        <translation>フィルター 1 に使う</translation>
    </message>
    <message>
        <source>Edge jump [1/s]</source>
        <translation>エッジジャンプ [1/s]</translation>
    </message>
    <message>
        <source>Background [1/s]</source>
        <translation>バックグラウンド [1/s]</translation>
    </message>
    <message>
        <source>Seconds per point</source>
        <translation>1 点あたりの秒数</translation>
    </message>
    <message>
        <source>Counting time per energy point for a noise of %1 of the edge jump</source>
        <translation>エッジジャンプの %1 の雑音に必要な、エネルギー 1 点あたりの計数時間</translation>
    </message>
    <message>
        <source>Pile-up time [us]; auto: the dead time</source>
        <translation>パイルアップ時間 [us]（auto: 不感時間と同じ）</translation>
    </message>
    <message>
        <source>%1 %2 +- one FWHM: %3 to %4 keV</source>
        <translation>%1 %2 ± 1 FWHM: %3 から %4 keV</translation>
    </message>
    <message>
        <source>Past the detector&apos;s maximum: more beam gives fewer counts</source>
        <translation>検出器の最大計数率を超えています: ビームを強くすると計数が減ります</translation>
    </message>
    <message>
        <source>%1 % dead time at a distance of %2 cm, or at %3 of I0</source>
        <translation>距離 %2 cm、または I0 の %3 倍で不感時間 %1 %</translation>
    </message>
    <message>
        <source>%1 % dead time at %2 of I0</source>
        <translation>I0 の %2 倍で不感時間 %1 %</translation>
    </message>
    <message>
        <source>%1 (%2 edge) %3 um: line %4, elastic %5, Compton %6</source>
        <translation>%1（%2 吸収端）%3 um: 蛍光線 %4、弾性散乱 %5、コンプトン %6</translation>
    </message>
    <message>
        <source>No filter edge between the line and E0</source>
        <translation>蛍光線と E0 の間に吸収端を持つフィルターがありません</translation>
    </message>
    <message>
        <source>never</source>
        <translation>到達不可</translation>
    </message>
    <message>
        <source>Filter 1: %1, %2 mm</source>
        <translation>フィルター 1: %1, %2 mm</translation>
    </message>
    <message>
        <source>On the plot:</source>
        <translation>プロット上で:</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>ホイール</translation>
    </message>
    <message>
        <source>zooms the energy axis about the cursor</source>
        <translation>カーソル位置を中心にエネルギー軸を拡大縮小</translation>
    </message>
    <message>
        <source>Shift+wheel</source>
        <translation>Shift+ホイール</translation>
    </message>
    <message>
        <source>zooms the intensity axis</source>
        <translation>強度軸を拡大縮小</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>ドラッグ</translation>
    </message>
    <message>
        <source>pans</source>
        <translation>表示範囲を移動</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>ダブルクリック</translation>
    </message>
    <message>
        <source>returns to the range before the first zoom</source>
        <translation>最初の拡大前の範囲に戻す</translation>
    </message>
    <message>
        <source>With the plot focused (click it):</source>
        <translation>プロットにフォーカスがあるとき(クリックする):</translation>
    </message>
    <message>
        <source>zooms the energy axis in about the centre</source>
        <translation>中央を中心にエネルギー軸を拡大</translation>
    </message>
    <message>
        <source>zooms the energy axis out</source>
        <translation>エネルギー軸を縮小</translation>
    </message>
    <message>
        <source>Left / Right</source>
        <translation>左 / 右</translation>
    </message>
    <message>
        <source>pans the energy axis by a tenth of the range</source>
        <translation>エネルギー軸を範囲の 1/10 だけ移動</translation>
    </message>
    <message>
        <source>Up / Down</source>
        <translation>上 / 下</translation>
    </message>
    <message>
        <source>zooms the intensity axis in / out</source>
        <translation>強度軸を拡大 / 縮小</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>as a double-click</source>
        <translation>ダブルクリックと同じ</translation>
    </message>
    <message>
        <source>A tablet of the target diluted in a binder, with an edge step of about 1:</source>
        <translation>対象物質を希釈物質で希釈した、エッジジャンプ約 1 の錠剤:</translation>
    </message>
    <message>
        <source>Choose "Tablet"; type the target's formula in "Target" and the binder's in "Binder" (BN, cellulose, ...).</source>
        <translation>「錠剤」を選び、「対象物質」に対象物質の組成式を、「希釈物質」に希釈物質の組成式(BN、セルロースなど)を入力します。</translation>
    </message>
    <message>
        <source>Type the die's diameter in "Dia. [mm]".</source>
        <translation>「直径[mm]」に錠剤成型器の直径を入力します。</translation>
    </message>
    <message>
        <source>Under "Calc. Point" choose the "Element" and its "Abs. Edge".</source>
        <translation>「吸収計算点」で「元素」とその「吸収端」を選びます。</translation>
    </message>
    <message>
        <source>Type the wanted edge step in the field beside "d-mu t" (about 1) and the wanted total in the field beside "mu(+)t" (about 2.5): "Target [mg]" and "Binder [mg]" follow.</source>
        <translation>「Δμt」の横の欄に目標のエッジジャンプ(約 1)を、「μ(+)t」の横の欄に目標の全吸収(約 2.5)を入力すると、「対象物質 [mg]」と「希釈物質 [mg]」が決まります。</translation>
    </message>
    <message>
        <source>Weigh out "Target [mg]" and "Binder [mg]"; "Trans." tells how much of the beam comes through above the edge.</source>
        <translation>「対象物質 [mg]」と「希釈物質 [mg]」を秤量します。「透過率」は吸収端の上で透過するビームの割合です。</translation>
    </message>
    <message>
        <source>A film of the target on a base:</source>
        <translation>基板上の対象物質の薄膜:</translation>
    </message>
    <message>
        <source>Choose "Film on base (for F-XAFS)"; type the film's formula in "Target" and the base's in "Base".</source>
        <translation>「基板上の薄膜(蛍光スペクトル)」を選び、「対象物質」に薄膜の組成式を、「基板物質」に基板の組成式を入力します。</translation>
    </message>
    <message>
        <source>Type the densities under "Density [g/cm3]" and the base's thickness in "Base [mm]".</source>
        <translation>「密度 [g/cm3]」に密度を、「基板厚 [mm]」に基板の厚さを入力します。</translation>
    </message>
    <message>
        <source>Type the wanted edge step in the field beside "d-mu t": the film's thickness follows under "Thickness", in the unit its selector shows.</source>
        <translation>「Δμt」の横の欄に目標のエッジジャンプを入力すると、薄膜の厚さが「Thickness」の欄に、単位選択の単位で表示されます。</translation>
    </message>
    <message>
        <source>A fluorescence measurement planned:</source>
        <translation>蛍光測定の計画:</translation>
    </message>
    <message>
        <source>Define the sample as a tablet or a film.</source>
        <translation>試料を錠剤または薄膜として設定します。</translation>
    </message>
    <message>
        <source>Under "Exp. Conditions" type the excitation energy "Ext.Eng.[keV]", the detector's "Distance[cm]" and "Det. Rad.[cm]".</source>
        <translation>「測定条件」に励起エネルギー「励起E[keV]」、検出器の「距離[cm]」と「検出器半径[cm]」を入力します。</translation>
    </message>
    <message>
        <source>Under "Env. / Filters" type the air path and any filter; under "Conditions on Numerical Calculation" the flux "I0[photons/sec]".</source>
        <translation>「環境/フィルタ」に空気の光路とフィルタを、「絶対値計算の為の条件」に強度「I0強度[光子/秒]」を入力します。</translation>
    </message>
    <message>
        <source>Tick "Table 1" or "Table 2" to plot the detector spectrum, and read "Check mu/mut for F-XAFS" for self-absorption.</source>
        <translation>「Table 1」または「Table 2」をチェックして検出器スペクトルを表示し、自己吸収は「蛍光XAFS の為のμ/μt のチェック」で確かめます。</translation>
    </message>
    <message>
        <source>Add a filter or move the detector until the target's line stands clear of the scatter and the matrix lines.</source>
        <translation>対象物質の線が散乱やマトリックスの線から離れて見えるまで、フィルタを加えるか検出器を動かします。</translation>
    </message>
    <message>
        <source>Mouse and keyboard</source>
        <translation>マウスとキーボード</translation>
    </message>
    <message>
        <source>How to: tablet</source>
        <translation>使い方: 錠剤</translation>
    </message>
    <message>
        <source>How to: film</source>
        <translation>使い方: 薄膜</translation>
    </message>
    <message>
        <source>How to: fluorescence plan</source>
        <translation>使い方: 蛍光測定の計画</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直す(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Ion Chambers...</source>
        <translation>電離箱(&amp;I)...</translation>
    </message>
    <message>
        <source>Ion Chambers</source>
        <translation>電離箱</translation>
    </message>
    <message>
        <source>Chambers</source>
        <translation>電離箱</translation>
    </message>
    <message>
        <source>Gases (GAS:FRACTION,...)</source>
        <translation>ガス (ガス:割合,...)</translation>
    </message>
    <message>
        <source>Length [cm]</source>
        <translation>長さ [cm]</translation>
    </message>
    <message>
        <source>Wanted absorption [%]</source>
        <translation>希望吸収率 [%]</translation>
    </message>
    <message>
        <source>Suggest gases</source>
        <translation>ガスを提案</translation>
    </message>
    <message>
        <source>Gas and beam</source>
        <translation>ガスとビーム</translation>
    </message>
    <message>
        <source>Pressure [atm]</source>
        <translation>圧力 [atm]</translation>
    </message>
    <message>
        <source>Temperature [K]</source>
        <translation>温度 [K]</translation>
    </message>
    <message>
        <source>Fluorescence: auto is E0</source>
        <translation>蛍光法: auto は E0</translation>
    </message>
    <message>
        <source>Energy [keV] (auto: the calculation point)</source>
        <translation>エネルギー [keV] (auto: 計算点)</translation>
    </message>
    <message>
        <source>Flux [photons/s]</source>
        <translation>フラックス [photons/s]</translation>
    </message>
    <message>
        <source>I0 amplifier [V]</source>
        <translation>I0 アンプ出力 [V]</translation>
    </message>
    <message>
        <source>at</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>Chamber</source>
        <translation>電離箱</translation>
    </message>
    <message>
        <source>Gases</source>
        <translation>ガス</translation>
    </message>
    <message>
        <source>Absorbed [%]</source>
        <translation>吸収 [%]</translation>
    </message>
    <message>
        <source>Photo [%]</source>
        <translation>光電吸収 [%]</translation>
    </message>
    <message>
        <source>Compton [%]</source>
        <translation>コンプトン [%]</translation>
    </message>
    <message>
        <source>Transmitted [%]</source>
        <translation>透過 [%]</translation>
    </message>
    <message>
        <source>Photons/s in</source>
        <translation>入射 photons/s</translation>
    </message>
    <message>
        <source>Current [A]</source>
        <translation>電流 [A]</translation>
    </message>
    <message>
        <source>Transmission or fluorescence?</source>
        <translation>透過法か蛍光法か?</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Type it into &quot;wanted mu t&quot;</source>
        <translation>「希望 μt」に入力します</translation>
    </message>
    <message>
        <source>Best mu t for these chambers</source>
        <translation>この電離箱に最適な μt</translation>
    </message>
    <message>
        <source>Noise floor in mu t</source>
        <translation>μt のノイズ下限</translation>
    </message>
    <message>
        <source>Wanted noise (of the edge step)</source>
        <translation>希望ノイズ (エッジジャンプ比)</translation>
    </message>
    <message>
        <source>Transmission, per point</source>
        <translation>透過法、1 点あたり</translation>
    </message>
    <message>
        <source>Fluorescence, per point</source>
        <translation>蛍光法、1 点あたり</translation>
    </message>
    <message>
        <source>at %1 keV</source>
        <translation>%1 keV で</translation>
    </message>
    <message>
        <source>Log scale</source>
        <translation>対数表示</translation>
    </message>
    <message>
        <source>Table 2 total</source>
        <translation>Table 2 合計</translation>
    </message>
    <message>
        <source>Some labels hidden: point at a peak for its value</source>
        <translation>一部のラベルは省略: ピークを指すと値を表示</translation>
    </message>
    <message>
        <source>Type a target formula (e.g. Fe2O3) in the form, or open a sample (File &gt; Open).</source>
        <translation>フォームにターゲットの組成式 (例: Fe2O3) を入力するか、試料ファイルを開いてください (ファイル &gt; 試料ファイルを開く)。</translation>
    </message>
    <message>
        <source>Recent samples:</source>
        <translation>最近の試料ファイル:</translation>
    </message>
    <message>
        <source>%1 in %2, E0 = %3 keV</source>
        <translation>%1 (%2 中), E0 = %3 keV</translation>
    </message>
    <message>
        <source>%1 on %2, E0 = %3 keV</source>
        <translation>%1 (%2 上), E0 = %3 keV</translation>
    </message>
    <message>
        <source>%1, E0 = %2 keV</source>
        <translation>%1, E0 = %2 keV</translation>
    </message>
    <message>
        <source>The total mu t with the best edge signal to noise for the ion chambers (Tools &gt; Ion Chambers); click to use it as the wanted mu t</source>
        <translation>電離箱に対してエッジの S/N が最良になる全 mu t（ツール &gt; 電離箱）。クリックで目標 mu t に使う</translation>
    </message>
    <message>
        <source>Best for chambers: %1</source>
        <translation>電離箱に最適: %1</translation>
    </message>
</context>
<context>
    <name>Physics</name>
    <message>
        <source>the disk is full</source>
        <translation>ディスクがいっぱいです</translation>
    </message>
    <message>
        <source>your disk quota is used up</source>
        <translation>ディスクの使用量が割り当ての上限に達しました</translation>
    </message>
    <message>
        <source>%1; the earlier file was kept</source>
        <translation>%1 (元のファイルはそのままです)</translation>
    </message>
    <message>
        <source>%1; the earlier file could not be put back</source>
        <translation>%1 (元のファイルを元に戻せませんでした)</translation>
    </message>
    <message>
        <source>not UTF-8 text (%1): save it as UTF-8</source>
        <translation>UTF-8 のテキストではありません (%1): UTF-8 で保存してください</translation>
    </message>
    <message>
        <source>not UTF-8 text (%1?): save it as UTF-8</source>
        <translation>UTF-8 のテキストではありません (%1?): UTF-8 で保存してください</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>他のプログラムが使用中です</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>アクセス権がありません</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>ファイルシステムが読み取り専用です</translation>
    </message>
    <message>
        <source>Unknown element: %1</source>
        <translation>未知の元素: %1</translation>
    </message>
    <message>
        <source>%1: did you mean %2?</source>
        <translation>%1: %2 のことですか?</translation>
    </message>
    <message>
        <source>Square groups go as [Fe2O3]30[SiO2]70</source>
        <translation>角括弧は [Fe2O3]30[SiO2]70 のように書きます</translation>
    </message>
    <message>
        <source>No amount above 0</source>
        <translation>0 より大きい量がありません</translation>
    </message>
    <message>
        <source>Enter a target formula first</source>
        <translation>先に対象物質の組成を入力してください</translation>
    </message>
    <message>
        <source>The wanted Δμt must be above 0</source>
        <translation>目標 Δμt は 0 より大きくしてください</translation>
    </message>
    <message>
        <source>The wanted μt must be above 0</source>
        <translation>目標 μt は 0 より大きくしてください</translation>
    </message>
    <message>
        <source>No edge at the calculation point: choose an element and edge</source>
        <translation>計算点に吸収端がありません: 元素と吸収端を選んでください</translation>
    </message>
    <message>
        <source>The sample has no thickness to scale</source>
        <translation>試料に厚さがないため調整できません</translation>
    </message>
    <message>
        <source>No density known for %1: the thickness and the volume are left out</source>
        <translation>%1 の密度が不明です: 厚さと体積は求まりません</translation>
    </message>
    <message>
        <source>The sample has no diameter or does not absorb here: no weight gives this μt</source>
        <translation>試料に直径がないか、ここで吸収しません: この μt を与える重量はありません</translation>
    </message>
    <message>
        <source>The wanted μt %1 is below the target&apos;s own %2</source>
        <translation>目標 μt %1 は対象物質だけの値 %2 より小さいです</translation>
    </message>
    <message>
        <source>The binder does not absorb here: no binder weight gives this μt</source>
        <translation>希釈物質はここで吸収しません: この μt になる希釈物質重量はありません</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>Must be above 0: %1</source>
        <translation>0 より大きくしてください: %1</translation>
    </message>
    <message>
        <source>Must be 0 or more: %1</source>
        <translation>0 以上にしてください: %1</translation>
    </message>
    <message>
        <source>Must be from 0 to 1: %1</source>
        <translation>0 から 1 の間にしてください: %1</translation>
    </message>
    <message>
        <source>Must be from 0.1 to 500 keV, where the cross sections are known: %1</source>
        <translation>断面積データのある 0.1 から 500 keV の間にしてください: %1</translation>
    </message>
    <message>
        <source>Must be at least 0.000001 mm: %1</source>
        <translation>0.000001 mm 以上にしてください: %1</translation>
    </message>
    <message>
        <source>Must be at least 0.000001 g/cm3: %1</source>
        <translation>0.000001 g/cm3 以上にしてください: %1</translation>
    </message>
    <message>
        <source>Must be above 0 and below 180 degrees: %1</source>
        <translation>0 度より大きく 180 度より小さくしてください: %1</translation>
    </message>
    <message>
        <source>Must be from 1 to 10000 K: %1</source>
        <translation>1 から 10000 K の間にしてください: %1</translation>
    </message>
    <message>
        <source>Must be from 0.000001 to 100 atm: %1</source>
        <translation>0.000001 から 100 atm の間にしてください: %1</translation>
    </message>
    <message>
        <source>The energy range must increase: %1 to %2 keV</source>
        <translation>エネルギー範囲は小さい方から大きい方へ指定してください: %1 から %2 keV</translation>
    </message>
    <message>
        <source>Calc. point %1 keV is outside 0.1 to 500 keV, where the cross sections are known</source>
        <translation>計算点 %1 keV は断面積データのある 0.1 から 500 keV の外です</translation>
    </message>
    <message>
        <source>%1 %2 at %3 keV is outside 0.1 to 500 keV, where the cross sections are known</source>
        <translation>%1 %2 (%3 keV) は断面積データのある 0.1 から 500 keV の外です</translation>
    </message>
    <message>
        <source>Brackets do not match: %1 &quot;%2&quot; not closed</source>
        <translation>括弧が対応していません: 閉じていない &quot;%2&quot; が %1 個あります</translation>
    </message>
    <message>
        <source>Brackets do not match: %1 &quot;%2&quot; without &quot;%3&quot;</source>
        <translation>括弧が対応していません: &quot;%3&quot; のない &quot;%2&quot; が %1 個あります</translation>
    </message>
    <message>
        <source>The wanted μt %1 is too large: no amount of the sample gives it</source>
        <translation>目標の μt %1 は大きすぎます: これを与える試料の量はありません</translation>
    </message>
    <message>
        <source>The wanted Δμt %1 is too large: no thickness gives it</source>
        <translation>目標の Δμt %1 は大きすぎます: これを与える厚さはありません</translation>
    </message>
    <message>
        <source>The wanted Δμt %1 is too large: no amount of the sample gives it</source>
        <translation>目標の Δμt %1 は大きすぎます: これを与える試料の量はありません</translation>
    </message>
    <message>
        <source>No edge step at the calculation point: the absorption falls across it</source>
        <translation>計算点に吸収端の段差がありません: そこで吸収が減っています</translation>
    </message>
    <message>
        <source>%1: given twice</source>
        <translation>%1: 2 回指定されています</translation>
    </message>
    <message>
        <source>Must be above 0 and at most 100: %1</source>
        <translation>0 より大きく 100 以下にしてください: %1</translation>
    </message>
    <message>
        <source>%1: number out of range</source>
        <translation>%1: 数値が範囲外です</translation>
    </message>
    <message>
        <source>%1: unknown unit &quot;%2&quot; (cm, mm, um or nm)</source>
        <translation>%1: 不明な単位 &quot;%2&quot; (cm, mm, um, nm のいずれか)</translation>
    </message>
    <message>
        <source>%1: unknown edge &quot;%2&quot;</source>
        <translation>%1: 不明な吸収端 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: one of %2, not &quot;%3&quot;</source>
        <translation>%1: &quot;%3&quot; ではなく %2 のいずれかにしてください</translation>
    </message>
    <message>
        <source>%1: &quot;Si&quot; or &quot;Ge&quot;, not &quot;%2&quot;</source>
        <translation>%1: &quot;%2&quot; ではなく &quot;Si&quot; か &quot;Ge&quot; にしてください</translation>
    </message>
    <message>
        <source>%1: &quot;peak&quot; or &quot;integrated&quot;, not &quot;%2&quot;</source>
        <translation>%1: &quot;%2&quot; ではなく &quot;peak&quot; か &quot;integrated&quot; にしてください</translation>
    </message>
    <message>
        <source>unknown input &quot;%1&quot;</source>
        <translation>不明な入力 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: not a number: &quot;%2&quot;</source>
        <translation>%1: 数値ではありません: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: true or false, not &quot;%2&quot;</source>
        <translation>%1: &quot;%2&quot; ではなく true か false にしてください</translation>
    </message>
    <message>
        <source>not a sample file: %1 at byte %2</source>
        <translation>試料ファイルではありません: %2 バイト目で %1</translation>
    </message>
    <message>
        <source>not a sample file: no object at the top</source>
        <translation>試料ファイルではありません: 最上位がオブジェクトではありません</translation>
    </message>
    <message>
        <source>format: expected a number</source>
        <translation>format: 数値が必要です</translation>
    </message>
    <message>
        <source>format: version %1 is not one this program reads (%2)</source>
        <translation>format: バージョン %1 は読めません (読めるのは %2)</translation>
    </message>
    <message>
        <source>%1: expected a number</source>
        <translation>%1: 数値が必要です</translation>
    </message>
    <message>
        <source>%1: expected true or false</source>
        <translation>%1: true か false が必要です</translation>
    </message>
    <message>
        <source>%1: expected a text</source>
        <translation>%1: 文字列が必要です</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読めません: %2</translation>
    </message>
    <message>
        <source>%1: not a sample file (too large)</source>
        <translation>%1: 試料ファイルではありません (大きすぎます)</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>ファイルまたはフォルダがありません</translation>
    </message>
    <message>
        <source>%1: write %2 or %3</source>
        <translation>%1: %2 または %3 と入力してください</translation>
    </message>
    <message>
        <source>Too large: %1</source>
        <translation>大きすぎます: %1</translation>
    </message>
    <message>
        <source>Calc. point is not on an edge of %1</source>
        <translation>計算点は %1 の吸収端ではありません</translation>
    </message>
    <message>
        <source>never</source>
        <translation>到達不可</translation>
    </message>
    <message>
        <source>Must be from 1 to 6: %1</source>
        <translation>1 から 6 の間にしてください: %1</translation>
    </message>
    <message>
        <source>%1: &quot;paralysable&quot; or &quot;non-paralysable&quot;, not &quot;%2&quot;</source>
        <translation>%1: &quot;paralysable&quot; または &quot;non-paralysable&quot; です（&quot;%2&quot; ではありません）</translation>
    </message>
    <message>
        <source>unknown gas &quot;%1&quot; (He, N2, Ne, Ar, Kr, Xe or air)</source>
        <translation>不明なガス &quot;%1&quot; (He, N2, Ne, Ar, Kr, Xe, air のいずれか)</translation>
    </message>
    <message>
        <source>each gas as GAS:FRACTION, as N2:0.5,He:0.5, not &quot;%1&quot;</source>
        <translation>各ガスは ガス:割合 で (例 N2:0.5,He:0.5)、&quot;%1&quot; は不可</translation>
    </message>
    <message>
        <source>the fraction of %1 must be above 0 and at most 1, not &quot;%2&quot;</source>
        <translation>%1 の割合は 0 より大きく 1 以下: &quot;%2&quot; は不可</translation>
    </message>
    <message>
        <source>%1 is named twice</source>
        <translation>%1 が二度指定されています</translation>
    </message>
    <message>
        <source>the gas fractions add up to %1, not 1</source>
        <translation>ガスの割合の合計が 1 でなく %1 です</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>Transmission: %1 per point (fluorescence not estimated)</source>
        <translation>透過法: 1 点あたり %1 (蛍光法は未見積り)</translation>
    </message>
    <message>
        <source>Transmission never reaches the wanted noise (fluorescence not estimated)</source>
        <translation>透過法では希望のノイズに到達しません (蛍光法は未見積り)</translation>
    </message>
    <message>
        <source>Fluorescence: %1 per point (transmission not estimated)</source>
        <translation>蛍光法: 1 点あたり %1 (透過法は未見積り)</translation>
    </message>
    <message>
        <source>Fluorescence never reaches the wanted noise (transmission not estimated)</source>
        <translation>蛍光法では希望のノイズに到達しません (透過法は未見積り)</translation>
    </message>
    <message>
        <source>Neither mode reaches the wanted noise: the noise floor is above it</source>
        <translation>どちらの方法も希望のノイズに到達しません: ノイズの下限がそれより上です</translation>
    </message>
    <message>
        <source>Transmission: %1 per point, fluorescence %2</source>
        <translation>透過法: 1 点あたり %1、蛍光法 %2</translation>
    </message>
    <message>
        <source>Fluorescence: %1 per point, transmission %2</source>
        <translation>蛍光法: 1 点あたり %1、透過法 %2</translation>
    </message>
    <message>
        <source>%1: unknown unit &quot;%2&quot; (fA/V, pA/V, nA/V, uA/V, mA/V or A/V)</source>
        <translation>%1: 不明な単位 &quot;%2&quot; (fA/V, pA/V, nA/V, uA/V, mA/V, A/V のいずれか)</translation>
    </message>
</context>
</TS>

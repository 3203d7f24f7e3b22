(setq alpha_napbar 1) ;0 arabe  1 romain
(setq laye "Inf") ;Nappe d'armature choisie pour le pose des barres
(setq x_empl_bchamp "P") ;Emplacement barre champ biais - petit
(setq choi_mod_num 0) ;Orientation du numéro de la pastille - Normale
(setq x_ec_def "20") ;Ecartement par défaut
(setq x_max_cara_a "99") ;Nom maximum de caractère avant compression
(setq x_di_def "10") ;Diamètre par défaut
(setq x_di_pt "3") ;Facteur de la barre en coupe
(setq fact_ins_past 1) ;Facteur d'insertion du bloc de la pastille
(setq val_trich 1) ;Valeur de triche pour le dessin des barres
(setq epai_dalle 20) ; Epaisseur de la dalle
(setq enrob_arm 3.5) ;Enrobage des armatures
(setq arond_arm 1) ;Dessin de l'arrondi de la barre - Actif
(setq x_ded_enrob 1) ;Déduction des enrobages - Actif
(setq sor_rem_lst 0) ;Sortie des remarques dans la liste de fers - Inactif
(setq x_InversImprimLst 0) ;Inversion de la sortie de la liste de fers lors de l'impression - Inactif
(setq x_ent_rect 0) ;Suppression du cadre lors de la pose par champ - Inactif
(setq margepageslistefers 15) ;Marge en mm de la liste de fers
(setq x_aff_arc 0) ;Reprèsentation shéma arrondi dans liste fers rayon + angle en degrés
(setq x_rech_nopos 1) ;Recherche automatique des positions identiques lors de la pose de la barre
(setq aff_rep_barre 0) ;N'afiche pas le nombre de répétition à côté de la pastille
(setq aff_nappe_barre 0) ;N'affiche pas la nappe à coté de la pastille
(setq x_trich_bar 1) ;Dessin de la barre avec facteur de triche
(setq x_color_arm 2) ;Couleur de la barre d'armature en plan
(setq x_color_pt 3) ;Couleur de la barre d'armature en coupe
(setq x_lay_arm_inf "Plan \"bas\"") ;Plan a utilisé pour la nappe inférieur
(setq x_lay_arm_sup "ARMSUP") ;Plan a utilisé pour la nappe aupérieur
(setq x_tl_arm_sup "CACHE") ;Type de ligne a utilisé pour la nappe supérieur
(setq x_color_chtxt_arm 1) ;Couleur du texte des informations dans les champs de pose
(setq x_style_chtxt_arm "Gc2") ;Style de texte des informations dans les champs de pose
(setq x_typ_fl 3) ;Style de la fléche des champ - < pleine avec marque
(setq x_lg_fl 4) ;Longueur de la fléche
(setq x_la_fl 1.5) ;Largeur de la fléche
(setq x_la_bfl 6) ;Largeur de la marque fléche
(setq x_ep_bfl 0) ;Epaisseur de la marque fléche
(setq x_color_fl 2) ;Couleur de la fléche
(setq x_color_rapfl 7) ;Couleur ligne de rappel pour flèche
(setq x_color_ma 3) ;Couleur du bâton
(setq x_color_rapma 7) ;Couleur ligne de rappel pour marque
(setq x_color_miniat 3) ;couleur pour le dessin des barres en miniature
(setq x_typ_ma 3) ;Style du bâton - avec barre
(setq x_typ_ma 2) ;Style du bâton - avec rond vide
(setq x_typ_ma 1) ;Style du bâton - avec rond plein
(setq x_lg_ma 10) ;Longueur du bâton
(setq x_la_ma 2.8) ;Largeur du bâton
(setq x_ep_ma 0.2) ;Epaisseur du bâton
(setq x_typ_ac 1) ;Style d'accrochage - croix
(setq x_color_ac 2) ;Couleur d'accrochage - croix
(setq x_la_ac 2.5) ;Largeur d'accrochage
(setq x_typ_ra 2) ;Style de raccord de la sortie des pastilles - rond vide
(setq x_color_ra 7) ;Couleur du raccord de la sortie des pastilles
(setq x_la_ra 1.8) ;Largeur du raccord de la sortie des pastilles
(setq x_nZoneA "ARMZONE_") ;Nom de base pour le layer des zone armature
(setq x_coZone1A "1") ;couleur des zone nappe 1 armature
(setq x_coZone2A "2") ;couleur des zone nappe 2 armature
(setq x_coZone3A "3") ;couleur des zone nappe 3 armature
(setq x_coZone4A "4") ;couleur des zone nappe 4 armature
(setq x_iZone1A "1") ;indice des zone nappe 1 armature
(setq x_iZone2A "2") ;indice des zone nappe 2 armature
(setq x_iZone3A "3") ;indice des zone nappe 3 armature
(setq x_iZone4A "4") ;indice des zone nappe 4 armature
(setq x_no_plot "C:\\Modèles\\Liste \"A\".dwt") ;Nom du fichier gabarit à utiliser pur les listes de fers
(setq x_nom_logo "Lst_Logo_PelVOR.dwg") ;Nom du fichier logo à utiliser pur les listes de fers
;Liste des commantaires proposés
(setq lst_comm_a (list "Attentes" "Chainage" "Epingle" "Etriers" "Extérieur" "Inférieur" "Inf.+Sup." "Intérieur" "Int.+Ext." "Montage" "Supérieur" "Rép.inf." "Rép.sup." "Ier lit" "IIème lit" "IIIème lit" "IVème lit" ))
;Liste des ecartements proposés
(setq lst_eca_a (list "5" "10" "15" "20" "25" "30" "40" "50" ))
